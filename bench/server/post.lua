-- SPDX-License-Identifier: GPL-3.0-or-later
-- SPDX-FileCopyrightText: Moravel developers
-- One account operation posted as the game posts it; the body comes from the environment.
wrk.method = os.getenv("MORAVEL_BENCH_METHOD") or "POST"
wrk.body = os.getenv("MORAVEL_BENCH_BODY")
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.headers["User-Agent"] = "RovarEvuzErev"

-- No response() callback: running Lua for every reply makes wrk, not the server, the
-- bottleneck. run.sh checks each body's reply once before the load; non-2xx replies count
-- as errors here.
done = function(summary, latency, requests)
  io.write(string.format("RESULT rps=%.0f p50_ms=%.3f p99_ms=%.3f requests=%d errors=%d\n",
    summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    summary.requests,
    summary.errors.connect + summary.errors.read + summary.errors.write +
      summary.errors.status + summary.errors.timeout))
end
