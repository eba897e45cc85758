// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "check.h"
#include "tournament/codec.h"

#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

using namespace moravel::tour;
using moravel::fuzz::require;

namespace {

// Cuts the stream into reads of fuzzer-chosen sizes and frames it; returns the records.
std::vector<std::string> frame(const std::string &stream, bool framesDeals,
                               FuzzedDataProvider &cuts)
{
    // framesDeals chooses which record lengths the buffer cuts the stream into.
    RecordBuffer buffer(framesDeals);
    std::vector<std::string> records;
    std::size_t at = 0;
    while (at < stream.size()) {
        // Each read is 1 to the remaining size, so the loop always ends.
        const std::size_t take = cuts.ConsumeIntegralInRange<std::size_t>(1, stream.size() - at);
        buffer.append(std::string_view(stream).substr(at, take));
        at += take;
        // All finished records are drained after every read.
        while (auto record = buffer.next()) {
            records.push_back(std::move(*record));
        }
        // After a drain, what stays must be shorter than the longest record of the chosen framing.
        require(buffer.buffered() < (framesDeals ? DealLength : RecordLength),
                "more than one unfinished record stays buffered");
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    // The first choice is the framing. The string comes next, and whatever input is left drives
    // the cuts.
    const bool framesDeals = provider.ConsumeBool();
    const std::string stream = provider.ConsumeRandomLengthString(4096);
    const std::vector<std::string> records = frame(stream, framesDeals, provider);

    std::string joined;
    for (const std::string &record : records) {
        joined += record;
        // With deal framing, a record starting with 'b' must be DealLength long and any other
        // record RecordLength; without it, every record is RecordLength.
        const bool deal = framesDeals && record[0] == 'b';
        require(record.size() == (deal ? DealLength : RecordLength), "a record of a wrong length");
        if (framesDeals) {
            if (const auto message = parseServerRecord(record)) {
                if (const auto *d = std::get_if<Deal>(&*message)) {
                    // A parsed deal must write back to exactly its own record.
                    require(dealRecordBytes(d->deal) == record, "a deal does not write back");
                    // For each of the four seats, the local deck built from the deal must have no
                    // empty slot.
                    for (int own = 1; own <= 4; ++own) {
                        const moravel::Deck deck = localDeck(d->deal, own);
                        for (const moravel::Slot &slot : deck) {
                            require(!slot.isEmpty(), "a local deck with a hole");
                        }
                    }
                }
                if (const auto *chat = std::get_if<ChatLine>(&*message)) {
                    // A chat line must be non-empty and no longer than ChatCap.
                    require(!chat->text.empty() && chat->text.size() <= ChatCap,
                            "a chat over the cap");
                }
            }
        } else if (const auto parsed = parseProgramRecord(record)) {
            // A parsed program record must write back unchanged and name a place from 1 to 4.
            require(programRecordBytes(*parsed) == record, "a program record does not write back");
            require(parsed->place >= 1 && parsed->place <= 4, "a place out of range");
        }
    }
    // Nothing is lost or invented: the records and what is left are the stream.
    require(stream.compare(0, joined.size(), joined) == 0, "the records are not the stream");
    return 0;
}
