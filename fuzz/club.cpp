// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "check.h"
#include "records/clubfile.h"
#include "records/fileio.h"

#include <cmath>
#include <cstdint>

using namespace moravel::records;
using moravel::fuzz::require;

namespace {

// Compares only the name and score fields, entry by entry in order; lists of different length
// never match.
bool sameTopTen(const QList<TopTenEntry> &a, const QList<TopTenEntry> &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].nameField != b[i].nameField || a[i].scoreField != b[i].scoreField) {
            return false;
        }
    }
    return true;
}

// What the writer produces must pass the reader's checks and read back alike.
ClubData rewritten(const ClubData &data)
{
    // Round trip: write, read the bytes back, then check that the copy matches the original in
    // every part the checks below cover.
    const QByteArray bytes = data.toBytes();
    ClubData again = ClubData::fromBytes(bytes);
    // The bytes came from the writer, so any fault the reader reports here aborts the run.
    require(again.fault() == ClubFault::None, "a written club file passes its checks");
    require(again.toBytes() == bytes, "rewriting a club file changes nothing");
    require(again.members() == data.members(), "members survive writing");
    require(sameTopTen(again.topTen(), data.topTen()), "the top ten survives writing");
    require(again.distributionTag() == data.distributionTag() &&
                again.russianStartScreen() == data.russianStartScreen(),
            "the trailer survives writing");
    // Returns the read-back copy, so the next edit starts from what the reader produced.
    return again;
}

void checkMemberFields(const ClubRecord &record)
{
    const QByteArray stored = record.storedPassword();
    // Only a password that decodes is checked; for one that does not, the record is still read
    // without a check.
    if (const auto password = decodePassword(stored)) {
        require(encodePassword(*password) == stored, "a stored password re-encodes alike");
        require(passwordMatches(*password, stored), "a decoded password matches its record");
    }
    // Ratings beyond RatingLimit are skipped. The 5e-7 tolerance allows for rounding in the text
    // form.
    if (const auto rating = record.rating(); rating && std::abs(*rating) <= RatingLimit) {
        const auto again = parseRating(ratingText(*rating));
        require(again && std::abs(*again - *rating) <= 5e-7, "a rating survives its text form");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes = moravel::fuzz::bytesOf(data, size);
    const ClubData club = ClubData::fromBytes(bytes);
    const ClubFault fault = club.fault();
    // The accessors must cope with any shape: the welcome dialog reads them first.
    for (const ClubRecord &record : club.members()) {
        checkMemberFields(record);
    }
    for (const TopTenEntry &entry : club.topTen()) {
        (void)entry.name();
        (void)entry.score();
    }
    // These faults end the input; any other fault goes on to be rewritten.
    if (fault == ClubFault::Shape || fault == ClubFault::Marker) {
        return 0;
    }
    // Right shape and marker: only the checksum may be wrong, and writing renews it.
    ClubData edited = rewritten(club);

    // Every edit keeps a sound file sound.
    const ClubRecord first = edited.member(1);
    edited.removeMember(1);
    edited = rewritten(edited);
    require(edited.member(5) == ClubRecord(), "the freed line is the empty record");
    // The returned line is checked only when it is positive.
    const int line = edited.insertMember(first);
    edited = rewritten(edited);
    if (line > 0) {
        require(edited.member(line) == first, "an inserted member stands where reported");
        // An unused record need not be findable.
        require(first.isUnused() || edited.findMember(first) != 0, "an inserted member is found");
    }
    // Gives a score from -1,000,000 to 999,999 that depends on the input size. For example, size
    // 10 gives 9970 - 1,000,000 = -990,030.
    const int score = static_cast<int>(size * 997 % 2'000'000) - 1'000'000;
    const int place = edited.enterTopTen(first.nameField(), score);
    edited = rewritten(edited);
    if (place > 0) {
        require(edited.topTenEntry(place).nameField == first.nameField(),
                "an entered name stands at its place");
    }
    // A name typed by the user may hold anything; the field keeps the file's shape.
    edited.setTopTenLine(TopTenCount, fromCp1251(bytes.first(std::min<qsizetype>(size, 40))),
                         score);
    // Flips the start-screen flag and keeps the tag. The last rewrite's copy is discarded; only
    // its checks matter.
    edited.setTrailer(!edited.russianStartScreen(), edited.distributionTag());
    rewritten(edited);
    return 0;
}
