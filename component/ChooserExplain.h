// What the ready-made chooser says about its certificates beyond their cells:
// why some are not listed, what tells look-alike rows apart, and where each
// stands in time. Plain values only, so that the rules run without a window.
// Installed, since the chooser's header holds its tally.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pellavin
{

// ---- Certificates left out

// Why a certificate is not listed, in the order the line names them and in
// which a certificate failing several filters is counted under the first:
// time first (expired and not yet valid exclude each other, and the row icons
// already speak of them), then the missing private key, then the purpose,
// then being an authority, each more particular to the caller's request than
// the one before.
enum class HiddenReason
{
    Expired,
    NotYetValid,
    NoPrivateKey,
    WrongPurpose,
    CertificationAuthority,
};
const std::size_t kHiddenReasonCount = 5;

// The filters one certificate fails, one bit per reason. Only filters that are
// on belong in it: a certificate with no bit set is listed.
using HiddenReasons = std::uint8_t;

inline constexpr HiddenReasons ReasonBit(HiddenReason reason)
{
    return static_cast<HiddenReasons>(1u << static_cast<unsigned>(reason));
}

struct HiddenCount
{
    HiddenReason reason;
    int count;
};

// Counts the certificates the filters leave out as they are enumerated, each
// once, under the first reason it fails.
class HiddenTally
{
public:
    // One certificate's failed filters; none: it is listed and not counted.
    void Add(HiddenReasons failed);

    // How many were left out: the sum of the counts.
    int Total() const;

    // The reasons with their counts, in the order of HiddenReason, leaving out
    // those that no certificate was counted under.
    std::vector<HiddenCount> Counts() const;

private:
    std::array<int, kHiddenReasonCount> m_counts{};
};

// ---- Look-alike rows

enum class KeyAlgorithm
{
    Unknown, // neither RSA nor an elliptic curve, or not readable
    Rsa,
    Ec,
};

enum class EcCurve
{
    None,  // not an elliptic-curve key
    Other, // a curve other than these, or parameters not naming one
    P256,
    P384,
    P521,
};

// A public key's type and size: RSA with its modulus bits, an elliptic curve
// by name (bits: the curve's size), anything else with what bits CryptoAPI
// reports for it (0 when it cannot tell).
struct KeyFacts
{
    KeyAlgorithm algorithm = KeyAlgorithm::Unknown;
    std::uint32_t bits = 0;
    EcCurve curve = EcCurve::None;
};

inline bool operator==(const KeyFacts& a, const KeyFacts& b)
{
    return a.algorithm == b.algorithm && a.bits == b.bits && a.curve == b.curve;
}
inline bool operator!=(const KeyFacts& a, const KeyFacts& b)
{
    return !(a == b);
}

// The key from the certificate's public-key algorithm: its identifier, the
// DER of its parameters (for an elliptic-curve key the named curve's
// identifier) and the bits CryptoAPI reports for the key (0: unknown). A
// curve is known by its identifier alone; its size then wins over the
// reported bits.
KeyFacts ClassifyKey(const std::string& algorithmId, const std::uint8_t* parameters,
                     std::size_t parameterSize, std::uint32_t reportedBits);

// The key as a row or a tip writes it, the same in every language: "RSA 2048",
// "ECDSA P-256", "ECDSA" for another curve; empty for an unknown key, for
// which the caller writes its own word.
std::string KeyText(const KeyFacts& key);

// What a row shows after its name to tell it from rows with the same name.
enum class Distinction
{
    None, // its name is unique among the rows listed
    Issuer,
    Expiry,
    Key,
    Thumbprint,
};

struct RowDistinction
{
    Distinction by = Distinction::None;
    // With Thumbprint: how many leading bytes of it to show, the same for
    // every row of the group; 0 otherwise.
    std::size_t thumbprintBytes = 0;
};

// Whatever the rule needs of one listed row, its texts as ids: rows with the
// same id have the same text.
struct LookAlikeFacts
{
    std::size_t issuedTo;
    std::size_t issuer;
    // The end of validity in FILETIME ticks of the zone the row shows dates
    // in: expiries tell rows apart only when they fall on different days,
    // as a date is all a row shows of them.
    std::uint64_t notAfter;
    KeyFacts key;
    std::vector<std::uint8_t> thumbprint; // SHA-1; empty when unreadable
};

// The fewest leading thumbprint bytes a group shows.
const std::size_t kMinThumbprintBytes = 2;

// For each row, what tells it apart. Rows that share "Issued to" form a group,
// and the whole group shows one thing: the first of issuer, expiry day and key
// whose values differ for every member. Where a value is shared by some
// members only (two of three rows with one issuer), it tells the group apart
// no better than one shared by all, and the next is tried, ending at the
// thumbprint, which always serves: the fewest leading bytes, at least
// kMinThumbprintBytes, at which all members differ, or the whole of the
// longest when none does (the same certificate listed twice).
std::vector<RowDistinction> TellApart(const std::vector<LookAlikeFacts>& rows);

// The same over texts: Text is any type with == and < (the chooser passes its
// names already folded as it compares them, e.g. case-folded).
template <typename Text> struct LookAlikeRow
{
    Text issuedTo;
    Text issuer;
    std::uint64_t notAfter;
    KeyFacts key;
    std::vector<std::uint8_t> thumbprint;
};

template <typename Text>
std::vector<RowDistinction> TellApart(const std::vector<LookAlikeRow<Text>>& rows)
{
    std::map<Text, std::size_t> ids;
    auto idOf = [&ids](const Text& text) { return ids.emplace(text, ids.size()).first->second; };
    std::vector<LookAlikeFacts> facts;
    facts.reserve(rows.size());
    for (const LookAlikeRow<Text>& row : rows)
        facts.push_back(
            {idOf(row.issuedTo), idOf(row.issuer), row.notAfter, row.key, row.thumbprint});
    return TellApart(facts);
}

// The first `count` bytes of the thumbprint in upper-case hexadecimal without
// separators ("3FA9"), all of it when shorter.
std::string ThumbprintText(const std::vector<std::uint8_t>& thumbprint, std::size_t count);

// ---- Validity in words

enum class TimeStanding
{
    NotYetValid,
    Expired,
    ExpiresSoon, // valid, and ends within the days the caller counts as soon
    Valid,
};

struct ValidityInWords
{
    TimeStanding standing;
    // With ExpiresSoon: the whole days left, rounded down, so 0 is "today"
    // (less than a day left) and 12 means at least 12 days and less than 13.
    // 0 otherwise.
    std::int64_t daysLeft;
};

// Where now lies against the validity, all three in FILETIME ticks (UTC), both
// ends valid as ClassifyValidity has it. A valid certificate expires soon when
// at most soonDays days are left (exactly 30 days before the end still counts
// for 30); soonDays 0 or less turns that off.
ValidityInWords DescribeValidity(std::uint64_t notBefore, std::uint64_t notAfter, std::uint64_t now,
                                 std::int32_t soonDays);

} // namespace pellavin

namespace pellavin
{

// ---- Plural forms

// How a language picks the form of a counted phrase, as its string table names
// it (the string IDS_PLURAL_RULE): the table that is loaded says how its own
// texts count, whichever language the user asked for.
enum class PluralRule
{
    OneOther,     // en, de, es, it: 1 | anything else
    ZeroOneOther, // fr, pt-BR: 0 and 1 | anything else
    Single,       // ja, zh-CN: one form for every number
    Russian,      // 1, 21, 101 | 2-4, 22-24 | 0, 5-20, 25-30, 11-14
    Polish,       // 1 | 2-4, 22-24 (not 12-14) | everything else
    Arabic,       // 0 | 1 | 2 | 3-10 | 11-99 | 100-102 and on (per hundred)
};

// The rule a table's name gives ("en", "fr", "ja", "ru", "pl", "ar"); any
// other name counts as English does.
PluralRule PluralRuleNamed(const std::string& name);

// Which of the language's forms a number takes: 0 for the first.
std::size_t PluralFormIndex(PluralRule rule, long long count);

// The form of that index from a text holding a language's forms separated by
// '|' ("%d day|%d days"); the last form where the text holds fewer.
template <typename Char>
std::basic_string<Char> PickPluralForm(const std::basic_string<Char>& forms, std::size_t index)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i)
    {
        const std::size_t bar = forms.find(Char('|'), start);
        if (bar == std::basic_string<Char>::npos)
            break;
        start = bar + 1;
    }
    const std::size_t end = forms.find(Char('|'), start);
    return forms.substr(start, end == std::basic_string<Char>::npos ? std::basic_string<Char>::npos
                                                                    : end - start);
}

} // namespace pellavin
