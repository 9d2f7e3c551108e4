/*
 * Checks the helpers with which a certificate chooser explains itself: why certificates were left
 * out, what kind of key a row has, what tells rows of one name apart, how a validity period reads,
 * and which plural form a count takes. The cases sit in constant tables, and a TEST walks its
 * table, passes the inputs to pellavin and compares the answer with the expected columns.
 * SCOPED_TRACE names the running case, because an EXPECT failure does not stop the loop. The
 * tables share only constants, so tests can run in any order. Small operators for two result types
 * let whole vectors be compared and printed.
 */
#include "ChooserExplain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Found by argument-dependent lookup from inside std::vector's comparison.
namespace pellavin
{
bool operator==(const HiddenCount& a, const HiddenCount& b)
{
    // A field added to HiddenCount must be compared here as well, or results that differ in that
    // field alone would pass as equal.
    return a.reason == b.reason && a.count == b.count;
}
// GoogleTest picks this up by argument-dependent lookup too, and uses it for the elements of a
// vector in a failure message. The reason appears as its number, not its name.
void PrintTo(const HiddenCount& c, std::ostream* os)
{
    *os << "{reason " << static_cast<int>(c.reason) << ", " << c.count << "}";
}
bool operator==(const RowDistinction& a, const RowDistinction& b)
{
    // The length counts even when the kind matches: Print(2) and Print(4) are both thumbprint
    // distinctions, yet a test expecting one must fail on the other.
    return a.by == b.by && a.thumbprintBytes == b.thumbprintBytes;
}
void PrintTo(const RowDistinction& d, std::ostream* os)
{
    *os << "{by " << static_cast<int>(d.by) << ", " << d.thumbprintBytes << " bytes}";
}
} // namespace pellavin

using pellavin::Distinction;
using pellavin::EcCurve;
using pellavin::HiddenCount;
using pellavin::HiddenReason;
using pellavin::HiddenReasons;
using pellavin::KeyAlgorithm;
using pellavin::KeyFacts;
using pellavin::RowDistinction;
using pellavin::TimeStanding;

namespace
{

// FILETIME counts in steps of 100 nanoseconds, so a second is ten million ticks.
const std::uint64_t kSecond = 10000000;
// This is 864,000,000,000 ticks, past the range of 32 bits; the 64-bit kSecond makes the last
// multiplication a 64-bit one. The date below is exactly 156,689 of these days, so it falls on
// midnight, and adding or subtracting a second there lands on a known side of a day boundary.
const std::uint64_t kDay = 24 * 60 * 60 * kSecond;
// 1 January 2030, 00:00 UTC, in FILETIME ticks.
const std::uint64_t k2030 = 135379296000000000ull;

// One bit stands for one failed filter, so a certificate that failed several is written by or-ing
// these. A mask of 0 means nothing failed and the certificate is listed.
const HiddenReasons kExpired = pellavin::ReasonBit(HiddenReason::Expired);
const HiddenReasons kNotYet = pellavin::ReasonBit(HiddenReason::NotYetValid);
const HiddenReasons kNoKey = pellavin::ReasonBit(HiddenReason::NoPrivateKey);
const HiddenReasons kPurpose = pellavin::ReasonBit(HiddenReason::WrongPurpose);
const HiddenReasons kAuthority = pellavin::ReasonBit(HiddenReason::CertificationAuthority);

// ---- Certificates left out

struct HiddenCase
{
    const char* what;
    std::vector<HiddenReasons> certificates; // each one's failed filters, in enumeration order
    // Reasons that nobody was counted under are left out instead of appearing with a zero.
    std::vector<HiddenCount> expected;
};

// A certificate is counted once, under the first reason it failed in the order expired, not yet
// valid, no private key, wrong purpose, authority. In the fixed-order case, five certificates give
// 1, 1, 1 and 2, and the private key reason is absent because its count is 0. Masks without any of
// the five low bits, such as 0 and 0xE0, add nothing.
const HiddenCase kHiddenCases[] = {
    {"nothing enumerated", {}, {}},
    {"every certificate listed", {0, 0, 0}, {}},
    {"the line's example: one expired, one without a key, one listed",
     {kExpired, kNoKey, 0},
     {{HiddenReason::Expired, 1}, {HiddenReason::NoPrivateKey, 1}}},
    {"expired and without a key counts as expired only",
     {kExpired | kNoKey},
     {{HiddenReason::Expired, 1}}},
    {"every filter failed at once counts under the first", {0x1F}, {{HiddenReason::Expired, 1}}},
    {"not yet valid comes before the key", {kNotYet | kNoKey}, {{HiddenReason::NotYetValid, 1}}},
    {"the key comes before the purpose", {kNoKey | kPurpose}, {{HiddenReason::NoPrivateKey, 1}}},
    {"the purpose comes before being an authority",
     {kPurpose | kAuthority},
     {{HiddenReason::WrongPurpose, 1}}},
    {"counts come in the fixed order, not in enumeration order",
     {kAuthority, kPurpose, kAuthority, kNotYet, kExpired},
     {{HiddenReason::Expired, 1},
      {HiddenReason::NotYetValid, 1},
      {HiddenReason::WrongPurpose, 1},
      {HiddenReason::CertificationAuthority, 2}}},
    {"none listed: all counted", {kNoKey, kNoKey, kNoKey}, {{HiddenReason::NoPrivateKey, 3}}},
    {"bits above the five reasons mean nothing",
     {0xE0, kAuthority | 0x80},
     {{HiddenReason::CertificationAuthority, 1}}},
};

TEST(HiddenTally, Cases)
{
    for (const HiddenCase& c : kHiddenCases)
    {
        SCOPED_TRACE(c.what);
        // Add accumulates, so each case needs a tally of its own.
        pellavin::HiddenTally tally;
        for (HiddenReasons failed : c.certificates)
            tally.Add(failed);
        // Comparing whole vectors checks the order and the number of entries along with the
        // counts.
        EXPECT_EQ(c.expected, tally.Counts());
        // The line's total is the sum of its parts.
        int sum = 0;
        // Summing the expected counts, not the ones the tally returned, keeps this check
        // independent of Counts. The five-certificate case must total 5.
        for (const HiddenCount& count : c.expected)
            sum += count.count;
        EXPECT_EQ(sum, tally.Total());
    }
}

// ---- Keys

const std::uint8_t kP256[] = {0x06, 0x08, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07};
// This differs from the next identifier in its last byte alone, so a comparison that stopped early
// would confuse the two curves.
const std::uint8_t kP384[] = {0x06, 0x05, 0x2B, 0x81, 0x04, 0x00, 0x22};
const std::uint8_t kP521[] = {0x06, 0x05, 0x2B, 0x81, 0x04, 0x00, 0x23};
// secp256k1, a curve the chooser does not name.
const std::uint8_t kK256[] = {0x06, 0x05, 0x2B, 0x81, 0x04, 0x00, 0x0A};
// The DER NULL an RSA key carries as parameters.
const std::uint8_t kNull[] = {0x05, 0x00};

// The whole string has to match. The case ending in .10 begins with all of these characters and
// must still come out as Unknown.
const char kRsa[] = "1.2.840.113549.1.1.1";
// This names elliptic-curve keys in general. The curve itself is given by the parameters, which is
// why the cases below pair this string with different byte arrays.
const char kEc[] = "1.2.840.10045.2.1";

struct KeyCase
{
    const char* what;
    const char* algorithm;
    // Empty means the key has no parameters; the test then passes a null pointer and a length of
    // 0.
    std::vector<std::uint8_t> parameters;
    // Zero stands for a size that was not reported.
    std::uint32_t reportedBits;
    KeyFacts expected;
    const char* text;
};

// A recognised curve sets the size itself: P-384 reported as 768 bits still gives 384. In the
// other cases the reported bits pass through unchanged, even for Unknown keys. An elliptic-curve
// key whose parameters match none of the three curves becomes Other, as when P-256's ten bytes are
// cut to nine, and its text then names no curve. Parameters are ignored for the curve unless the
// algorithm is the elliptic-curve one.
const KeyCase kKeyCases[] = {
    {"RSA keeps the reported modulus bits",
     kRsa,
     {std::begin(kNull), std::end(kNull)},
     2048,
     {KeyAlgorithm::Rsa, 2048, EcCurve::None},
     "RSA 2048"},
    {"RSA of an odd size", kRsa, {}, 3071, {KeyAlgorithm::Rsa, 3071, EcCurve::None}, "RSA 3071"},
    {"RSA whose size could not be read", kRsa, {}, 0, {KeyAlgorithm::Rsa, 0, EcCurve::None}, "RSA"},
    {"P-256 by its identifier",
     kEc,
     {std::begin(kP256), std::end(kP256)},
     0,
     {KeyAlgorithm::Ec, 256, EcCurve::P256},
     "ECDSA P-256"},
    {"P-384, the curve's size winning over reported bits",
     kEc,
     {std::begin(kP384), std::end(kP384)},
     768,
     {KeyAlgorithm::Ec, 384, EcCurve::P384},
     "ECDSA P-384"},
    {"P-521 is 521 bits, not 528",
     kEc,
     {std::begin(kP521), std::end(kP521)},
     0,
     {KeyAlgorithm::Ec, 521, EcCurve::P521},
     "ECDSA P-521"},
    {"another named curve",
     kEc,
     {std::begin(kK256), std::end(kK256)},
     256,
     {KeyAlgorithm::Ec, 256, EcCurve::Other},
     "ECDSA"},
    {"an elliptic-curve key without parameters",
     kEc,
     {},
     0,
     {KeyAlgorithm::Ec, 0, EcCurve::Other},
     "ECDSA"},
    {"P-256's identifier cut short is no curve of ours",
     kEc,
     {std::begin(kP256), std::end(kP256) - 1},
     0,
     {KeyAlgorithm::Ec, 0, EcCurve::Other},
     "ECDSA"},
    {"DSA is none of ours, with its bits kept",
     "1.2.840.10040.4.1",
     {},
     1024,
     {KeyAlgorithm::Unknown, 1024, EcCurve::None},
     ""},
    {"Ed25519 is none of ours",
     "1.3.101.112",
     {},
     0,
     {KeyAlgorithm::Unknown, 0, EcCurve::None},
     ""},
    {"P-256's parameters under another algorithm name no curve",
     kRsa,
     {std::begin(kP256), std::end(kP256)},
     256,
     {KeyAlgorithm::Rsa, 256, EcCurve::None},
     "RSA 256"},
    {"an identifier that only starts like RSA's",
     "1.2.840.113549.1.1.10",
     {},
     2048,
     {KeyAlgorithm::Unknown, 2048, EcCurve::None},
     ""},
};

TEST(KeyFacts, Cases)
{
    for (const KeyCase& c : kKeyCases)
    {
        SCOPED_TRACE(c.what);
        // An empty vector's data() may or may not be null, so null is passed explicitly to make
        // the no-parameters cases the same on every standard library.
        const KeyFacts key =
            pellavin::ClassifyKey(c.algorithm, c.parameters.empty() ? nullptr : c.parameters.data(),
                                  c.parameters.size(), c.reportedBits);
        // Checking field by field lets a failure show which fact is off.
        EXPECT_EQ(c.expected.algorithm, key.algorithm);
        EXPECT_EQ(c.expected.bits, key.bits);
        EXPECT_EQ(c.expected.curve, key.curve);
        // The text is made from the facts just classified, so this covers both steps together.
        EXPECT_EQ(c.text, pellavin::KeyText(key));
    }
}

// ---- Look-alike rows

const KeyFacts kRsa2048{KeyAlgorithm::Rsa, 2048, EcCurve::None};
// Differs from kRsa2048 in its bits alone, which is enough for the key to tell two rows apart.
const KeyFacts kRsa3072{KeyAlgorithm::Rsa, 3072, EcCurve::None};
const KeyFacts kEcP256{KeyAlgorithm::Ec, 256, EcCurve::P256};

using Row = pellavin::LookAlikeRow<std::string>;

// The shared leading bytes are what matters in these four. A and B agree in three bytes and need
// four to be told apart, A and C agree in one and need two, and A and D differ at once but still
// get the floor of two.
const std::vector<std::uint8_t> kPrintA{0x3F, 0xA9, 0x01, 0x02};
const std::vector<std::uint8_t> kPrintB{0x3F, 0xA9, 0x01, 0x03};
const std::vector<std::uint8_t> kPrintC{0x3F, 0xAA, 0x00, 0x00};
const std::vector<std::uint8_t> kPrintD{0x70, 0x00, 0x00, 0x00};

struct LookAlikeCase
{
    const char* what;
    // A row is written as name, issuer, expiry in ticks, key and thumbprint.
    std::vector<Row> rows;
    // One entry per row, in the order of the rows.
    std::vector<RowDistinction> expected;
};

const RowDistinction kNone{Distinction::None, 0};
const RowDistinction kIssuer{Distinction::Issuer, 0};
const RowDistinction kExpiry{Distinction::Expiry, 0};
const RowDistinction kKey{Distinction::Key, 0};
// The only distinction that carries a length; the four constants above leave it at 0.
RowDistinction Print(std::size_t bytes)
{
    return {Distinction::Thumbprint, bytes};
}

// Rows are grouped by exact name, and a name of its own gets None. A group tries issuer, expiry
// day, key and thumbprint in that order, and all its rows take the first that differs between
// every two of them. With issuers one, one, two and expiries on days 0, 1 and 2, the issuer
// repeats, so expiry is used. The thumbprint is the last resort: long enough for the closest pair,
// at least two bytes, and whole when the rows are identical.
const LookAlikeCase kLookAlikeCases[] = {
    {"no rows", {}, {}},
    {"unique names stay as they are",
     {{"alice", "ca", k2030, kRsa2048, kPrintA}, {"bob", "ca", k2030, kRsa2048, kPrintB}},
     {kNone, kNone}},
    {"a lone row", {{"alice", "ca", k2030, kRsa2048, kPrintA}}, {kNone}},
    {"two issuers",
     {{"alice", "ca one", k2030, kRsa2048, kPrintA}, {"alice", "ca two", k2030, kRsa2048, kPrintB}},
     {kIssuer, kIssuer}},
    {"the issuer wins even when everything else differs too",
     {{"alice", "ca one", k2030, kRsa2048, kPrintA},
      {"alice", "ca two", k2030 + 9 * kDay, kEcP256, kPrintD}},
     {kIssuer, kIssuer}},
    {"one issuer, expiry on different days",
     {{"alice", "ca", k2030, kRsa2048, kPrintA}, {"alice", "ca", k2030 + kDay, kRsa2048, kPrintB}},
     {kExpiry, kExpiry}},
    {"expiry hours apart on one day show one date: the key decides",
     {{"alice", "ca", k2030 + kSecond, kRsa2048, kPrintA},
      {"alice", "ca", k2030 + kDay - kSecond, kRsa3072, kPrintB}},
     {kKey, kKey}},
    {"a second apart across midnight are different days",
     {{"alice", "ca", k2030 - kSecond, kRsa2048, kPrintA},
      {"alice", "ca", k2030, kRsa2048, kPrintB}},
     {kExpiry, kExpiry}},
    {"one issuer, one expiry, RSA and ECDSA",
     {{"alice", "ca", k2030, kRsa2048, kPrintA}, {"alice", "ca", k2030, kEcP256, kPrintB}},
     {kKey, kKey}},
    {"RSA of two sizes",
     {{"alice", "ca", k2030, kRsa2048, kPrintA}, {"alice", "ca", k2030, kRsa3072, kPrintB}},
     {kKey, kKey}},
    {"all alike but the thumbprint: the first two bytes differ",
     {{"alice", "ca", k2030, kRsa2048, kPrintA}, {"alice", "ca", k2030, kRsa2048, kPrintD}},
     {Print(2), Print(2)}},
    {"thumbprints alike in three bytes need four",
     {{"alice", "ca", k2030, kRsa2048, kPrintA}, {"alice", "ca", k2030, kRsa2048, kPrintB}},
     {Print(4), Print(4)}},
    {"three rows: the closest pair decides the length for all",
     {{"alice", "ca", k2030, kRsa2048, kPrintA},
      {"alice", "ca", k2030, kRsa2048, kPrintC},
      {"alice", "ca", k2030, kRsa2048, kPrintB}},
     {Print(4), Print(4), Print(4)}},
    {"two issuers among three rows tell no one apart: expiry does",
     {{"alice", "ca one", k2030, kRsa2048, kPrintA},
      {"alice", "ca one", k2030 + kDay, kRsa2048, kPrintB},
      {"alice", "ca two", k2030 + 2 * kDay, kRsa2048, kPrintC}},
     {kExpiry, kExpiry, kExpiry}},
    {"issuer and expiry each shared by a pair: down to the key",
     {{"alice", "ca one", k2030, kRsa2048, kPrintA},
      {"alice", "ca one", k2030 + kDay, kRsa3072, kPrintB},
      {"alice", "ca two", k2030 + kDay, kEcP256, kPrintC}},
     {kKey, kKey, kKey}},
    {"nothing but the thumbprint separates every member of three",
     {{"alice", "ca one", k2030, kRsa2048, kPrintA},
      {"alice", "ca two", k2030, kEcP256, kPrintD},
      {"alice", "ca two", k2030 + kDay, kEcP256, kPrintC}},
     {Print(2), Print(2), Print(2)}},
    {"the same certificate listed twice: the whole thumbprint",
     {{"alice", "ca", k2030, kRsa2048, kPrintA}, {"alice", "ca", k2030, kRsa2048, kPrintA}},
     {Print(4), Print(4)}},
    {"thumbprints that could not be read: the floor of two bytes",
     {{"alice", "ca", k2030, kRsa2048, {}}, {"alice", "ca", k2030, kRsa2048, {}}},
     {Print(2), Print(2)}},
    {"one unreadable thumbprint differs from a read one at once",
     {{"alice", "ca", k2030, kRsa2048, {}}, {"alice", "ca", k2030, kRsa2048, kPrintA}},
     {Print(2), Print(2)}},
    {"two unknown keys of equal bits are alike",
     {{"alice", "ca", k2030, {KeyAlgorithm::Unknown, 1024, EcCurve::None}, kPrintA},
      {"alice", "ca", k2030, {KeyAlgorithm::Unknown, 1024, EcCurve::None}, kPrintD}},
     {Print(2), Print(2)}},
    {"groups decide apart; a unique name among them stays plain",
     {{"alice", "ca one", k2030, kRsa2048, kPrintA},
      {"bob", "ca", k2030, kRsa2048, kPrintA},
      {"carol", "ca", k2030, kRsa2048, kPrintA},
      {"alice", "ca two", k2030, kRsa2048, kPrintB},
      {"carol", "ca", k2030 + kDay, kRsa2048, kPrintB},
      {"dave", "ca", k2030, kRsa2048, kPrintC}},
     {kIssuer, kNone, kExpiry, kIssuer, kExpiry, kNone}},
    {"names compare exactly: the caller folds case before",
     {{"Alice", "ca", k2030, kRsa2048, kPrintA}, {"alice", "ca", k2030, kRsa2048, kPrintB}},
     {kNone, kNone}},
    {"an issuer text equal to a name does not join the names' group",
     {{"ca", "alice", k2030, kRsa2048, kPrintA}, {"alice", "ca", k2030, kRsa2048, kPrintB}},
     {kNone, kNone}},
};

TEST(LookAlikes, Cases)
{
    for (const LookAlikeCase& c : kLookAlikeCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, pellavin::TellApart(c.rows));
    }
}

// Wide texts, as a wide build's chooser passes them.
TEST(LookAlikes, WideTexts)
{
    using WideRow = pellavin::LookAlikeRow<std::wstring>;
    // The rows share a name and differ in issuer and thumbprint, so the issuer must win here just
    // as it does for narrow text.
    const std::vector<WideRow> rows = {{L"\u6771\u4eac", L"ca one", k2030, kRsa2048, kPrintA},
                                       {L"\u6771\u4eac", L"ca two", k2030, kRsa2048, kPrintB}};
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro's arguments at the comma.
    EXPECT_EQ((std::vector<RowDistinction>{kIssuer, kIssuer}), pellavin::TellApart(rows));
}

struct ThumbprintTextCase
{
    const char* what;
    std::vector<std::uint8_t> thumbprint;
    // Counted in bytes, not in digits: 2 asks for four hexadecimal characters.
    std::size_t count;
    const char* expected;
};

// Each byte gives two digits, so 0x0A prints as 0A. Asking for more than the thumbprint holds
// gives what is there: four bytes asked of {0xFF} yield FF.
const ThumbprintTextCase kThumbprintTextCases[] = {
    {"two bytes in upper case", {0x3F, 0xA9, 0x01}, 2, "3FA9"},
    {"leading zeros kept", {0x00, 0x0A}, 2, "000A"},
    {"more asked than there are", {0xFF}, 4, "FF"},
    {"nothing read", {}, 2, ""},
    {"none asked", {0x12}, 0, ""},
};

TEST(ThumbprintText, Cases)
{
    for (const ThumbprintTextCase& c : kThumbprintTextCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, pellavin::ThumbprintText(c.thumbprint, c.count));
    }
}

// ---- Validity in words

struct WordsCase
{
    const char* what;
    std::uint64_t notBefore;
    std::uint64_t notAfter;
    std::uint64_t now;
    // The cue for a coming expiry applies within this many days; zero or less switches it off.
    std::int32_t soonDays;
    TimeStanding standing;
    // Whole days, filled in for ExpiresSoon and 0 for the other standings. Since 0 also means the
    // last day, it has to be read together with the standing.
    std::int64_t daysLeft;
};

// A start well before k2030, so that cases using it turn on the end date alone.
const std::uint64_t kFrom = k2030 - 365 * kDay;

// Both ends of the period are inclusive: at notBefore and at notAfter the certificate is valid,
// one tick past the end it is expired. Days left are rounded down, so 13 days less a tick gives
// 12. The soon limit is compared in ticks, not in rounded days: 30 days and a tick also rounds to
// 30, yet is not soon. In the largest case, 0x7FFFFFFF days turned into ticks would not fit 64
// bits, and the answer must still be 21,193,709 days.
const WordsCase kWordsCases[] = {
    {"a year left", kFrom, k2030 + 365 * kDay, k2030, 30, TimeStanding::Valid, 0},
    {"past the end", kFrom, k2030, k2030 + 1, 30, TimeStanding::Expired, 0},
    {"before the start", k2030 + 1, k2030 + kDay, k2030, 30, TimeStanding::NotYetValid, 0},
    {"not yet valid and ending soon after is not yet valid", k2030 + kSecond, k2030 + 2 * kSecond,
     k2030, 30, TimeStanding::NotYetValid, 0},
    {"12 days and an hour left: in 12 days", kFrom, k2030 + 12 * kDay + 3600 * kSecond, k2030, 30,
     TimeStanding::ExpiresSoon, 12},
    {"a tick short of 13 days is still 12", kFrom, k2030 + 13 * kDay - 1, k2030, 30,
     TimeStanding::ExpiresSoon, 12},
    {"an hour left: today", kFrom, k2030 + 3600 * kSecond, k2030, 30, TimeStanding::ExpiresSoon, 0},
    {"at the last tick: today, still valid", kFrom, k2030, k2030, 30, TimeStanding::ExpiresSoon, 0},
    {"exactly 30 days left counts within 30", kFrom, k2030 + 30 * kDay, k2030, 30,
     TimeStanding::ExpiresSoon, 30},
    {"30 days and a tick is not soon", kFrom, k2030 + 30 * kDay + 1, k2030, 30, TimeStanding::Valid,
     0},
    {"0 turns the cue off, even on the last day", kFrom, k2030 + 3600 * kSecond, k2030, 0,
     TimeStanding::Valid, 0},
    {"a negative count is off too", kFrom, k2030 + 3600 * kSecond, k2030, -5, TimeStanding::Valid,
     0},
    {"one day: under a day left is soon", kFrom, k2030 + kDay - 1, k2030, 1,
     TimeStanding::ExpiresSoon, 0},
    {"one day: exactly a day left is soon", kFrom, k2030 + kDay, k2030, 1,
     TimeStanding::ExpiresSoon, 1},
    {"the largest count does not overflow", kFrom, ~0ull, k2030, 0x7FFFFFFF,
     TimeStanding::ExpiresSoon, static_cast<std::int64_t>((~0ull - k2030) / kDay)},
    {"the first valid tick", k2030, k2030 + 100 * kDay, k2030, 30, TimeStanding::Valid, 0},
};

TEST(ValidityInWords, Cases)
{
    for (const WordsCase& c : kWordsCases)
    {
        SCOPED_TRACE(c.what);
        const pellavin::ValidityInWords words =
            pellavin::DescribeValidity(c.notBefore, c.notAfter, c.now, c.soonDays);
        EXPECT_EQ(c.standing, words.standing);
        EXPECT_EQ(c.daysLeft, words.daysLeft);
    }
}

} // namespace

// ---- Plural forms

namespace
{

struct PluralCase
{
    const char* table; // the string table's rule name
    long long count;
    // Zero-based position among the forms the language's table lists.
    std::size_t form;
};

// Russian goes by the last digits: 21 takes the form of 1, while 11 and 111 take the third form
// because they end in 11. In Polish, 1 alone is singular, so 21 does not follow it. Arabic uses
// the last two digits for few and many, so 103 counts like 3, but 102 does not count like 2, whose
// form is for exactly two.
const PluralCase kPluralCases[] = {
    {"en", 0, 1},    // "0 certificates"
    {"en", 1, 0},    // "1 certificate"
    {"en", 2, 1},    //
    {"de", 21, 1},   // German counts like English
    {"fr", 0, 0},    // "0 certificat": French takes the singular for zero
    {"fr", 1, 0},    //
    {"fr", 2, 1},    //
    {"pt-BR", 0, 0}, // as French
    {"ja", 1, 0},    // one form
    {"ja", 7, 0},    //
    {"ru", 1, 0},    // 1 сертификат
    {"ru", 21, 0},   // 21 сертификат
    {"ru", 11, 2},   // 11 сертификатов
    {"ru", 2, 1},    // 2 сертификата
    {"ru", 24, 1},   // 24 сертификата
    {"ru", 12, 2},   // 12 сертификатов
    {"ru", 5, 2},    // 5 сертификатов
    {"ru", 0, 2},    // 0 сертификатов
    {"ru", 111, 2},  // 111 сертификатов
    {"pl", 1, 0},    // 1 certyfikat
    {"pl", 21, 2},   // 21 certyfikatów: Polish differs from Russian here
    {"pl", 22, 1},   // 22 certyfikaty
    {"pl", 12, 2},   // 12 certyfikatów
    {"pl", 0, 2},    //
    {"ar", 0, 0},    // zero
    {"ar", 1, 1},    // one
    {"ar", 2, 2},    // two
    {"ar", 3, 3},    // few: 3-10
    {"ar", 10, 3},   //
    {"ar", 11, 4},   // many: 11-99
    {"ar", 99, 4},   //
    {"ar", 100, 5},  // other
    {"ar", 102, 5},  //
    {"ar", 103, 3},  // few again, by the last two digits
    {"xx", 1, 0},    // an unknown table counts as English
    {"xx", 3, 1},    //
};

} // namespace

TEST(PluralForms, EachLanguagePicksItsForm)
{
    for (const PluralCase& c : kPluralCases)
    {
        // These cases have no description, so the label is built from their inputs, for example
        // "ru 21".
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.count));
        EXPECT_EQ(pellavin::PluralFormIndex(pellavin::PluralRuleNamed(c.table), c.count), c.form);
    }
}

TEST(PluralForms, PicksTheFormOrTheLast)
{
    // Forms are separated by a bar and numbered from 0. An index past the end falls back to the
    // last form, so a table with too few forms still yields a text.
    const std::string forms = "%d day|%d days";
    EXPECT_EQ(pellavin::PickPluralForm(forms, 0), "%d day");
    EXPECT_EQ(pellavin::PickPluralForm(forms, 1), "%d days");
    // Arabic's sixth form from a table that gives two: the last.
    EXPECT_EQ(pellavin::PickPluralForm(forms, 5), "%d days");
    // Without a bar the whole text is the one form, whatever the index; this also covers wide
    // strings.
    EXPECT_EQ(pellavin::PickPluralForm(std::wstring(L"only"), 2), L"only");
    // An empty form between two bars keeps its place and is returned as it is, not skipped in
    // favour of a neighbour.
    EXPECT_EQ(pellavin::PickPluralForm(std::string("a||c"), 1), "");
}
