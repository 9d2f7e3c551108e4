/*
 * Turns plain facts about certificates into what a list can say beyond its cells: how many were
 * filtered out and why, what tells same-named rows apart, where a validity period stands, and
 * which plural form a count takes. HiddenTally is the one piece that keeps state, its counters;
 * the functions work from their arguments alone. ClassifyKey produces the KeyFacts that KeyText
 * writes out and TellApart compares, and TellApart's thumbprintBytes fits the count ThumbprintText
 * takes. Both TellApart and DescribeValidity reduce FILETIME ticks to whole days with
 * kTicksPerDay.
 */
#include "ChooserExplain.h"

#include "DialogRules.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace pellavin
{

// ---- Certificates left out

void HiddenTally::Add(HiddenReasons failed)
{
    // Bits are tried in enum order and the first one set wins: a certificate that is both not yet
    // valid (1) and without a private key (2) raises m_counts[1] only. Zero falls through
    // uncounted. kHiddenReasonCount has to grow with the enum, or a new reason's bit is passed
    // over here.
    for (std::size_t i = 0; i < kHiddenReasonCount; ++i)
    {
        if (failed & ReasonBit(static_cast<HiddenReason>(i)))
        {
            ++m_counts[i];
            return;
        }
    }
}

int HiddenTally::Total() const
{
    int total = 0;
    for (int count : m_counts)
        total += count;
    return total;
}

std::vector<HiddenCount> HiddenTally::Counts() const
{
    std::vector<HiddenCount> counts;
    for (std::size_t i = 0; i < kHiddenReasonCount; ++i)
    {
        if (m_counts[i] != 0)
            counts.push_back({static_cast<HiddenReason>(i), m_counts[i]});
    }
    return counts;
}

// ---- Look-alike rows

namespace
{

struct NamedCurve
{
    EcCurve curve;
    std::uint32_t bits;
    std::vector<std::uint8_t> der; // the curve's identifier as the parameters hold it
};

// RFC 5480, 2.1.1.1: secp256r1, secp384r1, secp521r1.
const NamedCurve kNamedCurves[] = {
    {EcCurve::P256, 256, {0x06, 0x08, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07}},
    {EcCurve::P384, 384, {0x06, 0x05, 0x2B, 0x81, 0x04, 0x00, 0x22}},
    {EcCurve::P521, 521, {0x06, 0x05, 0x2B, 0x81, 0x04, 0x00, 0x23}},
};

const char kRsaId[] = "1.2.840.113549.1.1.1"; // rsaEncryption
const char kEcId[] = "1.2.840.10045.2.1";     // id-ecPublicKey

} // namespace

KeyFacts ClassifyKey(const std::string& algorithmId, const std::uint8_t* parameters,
                     std::size_t parameterSize, std::uint32_t reportedBits)
{
    if (algorithmId == kRsaId)
        return {KeyAlgorithm::Rsa, reportedBits, EcCurve::None};
    if (algorithmId != kEcId)
        return {KeyAlgorithm::Unknown, reportedBits, EcCurve::None};
    for (const NamedCurve& named : kNamedCurves)
    {
        // The size is compared first, so memcmp stays inside both buffers, and absent parameters
        // end as EcCurve::Other.
        if (parameters != nullptr && parameterSize == named.der.size() &&
            std::memcmp(parameters, named.der.data(), parameterSize) == 0)
            return {KeyAlgorithm::Ec, named.bits, named.curve};
    }
    return {KeyAlgorithm::Ec, reportedBits, EcCurve::Other};
}

std::string KeyText(const KeyFacts& key)
{
    switch (key.algorithm)
    {
    case KeyAlgorithm::Rsa:
        // Zero means the size is unknown, so the number is dropped rather than written as "RSA 0".
        return key.bits != 0 ? "RSA " + std::to_string(key.bits) : "RSA";
    case KeyAlgorithm::Ec:
        switch (key.curve)
        {
        case EcCurve::P256:
            return "ECDSA P-256";
        case EcCurve::P384:
            return "ECDSA P-384";
        case EcCurve::P521:
            return "ECDSA P-521";
        default:
            return "ECDSA";
        }
    default:
        return std::string();
    }
}

namespace
{

// FILETIME counts in 100-nanosecond ticks, which makes 864,000,000,000 a day; the ull keeps the
// product out of 32-bit arithmetic.
const std::uint64_t kTicksPerDay = 24ull * 60 * 60 * 10000000;

// Whether keyOf(row) differs for every two members of the group.
template <typename KeyOf> bool AllDiffer(const std::vector<std::size_t>& group, KeyOf keyOf)
{
    // The set takes its element type from keyOf's result, so keyOf must return by value and the
    // value must have an order. The first failed insertion is a repeat and ends the search.
    std::set<decltype(keyOf(std::size_t{}))> seen;
    for (std::size_t row : group)
    {
        if (!seen.insert(keyOf(row)).second)
            return false;
    }
    return true;
}

std::array<std::uint32_t, 3> KeyOrder(const KeyFacts& key)
{
    // KeyFacts has equality but no order, which the set in AllDiffer needs; an array compares
    // element by element.
    return {static_cast<std::uint32_t>(key.algorithm), key.bits,
            static_cast<std::uint32_t>(key.curve)};
}

std::vector<std::uint8_t> Prefix(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::min(count, bytes.size()));
}

} // namespace

std::vector<RowDistinction> TellApart(const std::vector<LookAlikeFacts>& rows)
{
    std::vector<RowDistinction> result(rows.size());
    std::map<std::size_t, std::vector<std::size_t>> groups;
    for (std::size_t row = 0; row < rows.size(); ++row)
        groups[rows[row].issuedTo].push_back(row);

    for (const auto& entry : groups)
    {
        const std::vector<std::size_t>& group = entry.second;
        if (group.size() < 2)
            continue;
        auto issuerOf = [&](std::size_t row) { return rows[row].issuer; };
        // The division drops the time of day: expiries at 09:00 and 17:00 of one day give the same
        // number and do not tell rows apart.
        auto expiryDayOf = [&](std::size_t row) { return rows[row].notAfter / kTicksPerDay; };
        auto keyOf = [&](std::size_t row) { return KeyOrder(rows[row].key); };
        RowDistinction distinction;
        if (AllDiffer(group, issuerOf))
            distinction.by = Distinction::Issuer;
        else if (AllDiffer(group, expiryDayOf))
            distinction.by = Distinction::Expiry;
        else if (AllDiffer(group, keyOf))
            distinction.by = Distinction::Key;
        else
        {
            distinction.by = Distinction::Thumbprint;
            std::size_t longest = 0;
            for (std::size_t row : group)
                longest = std::max(longest, rows[row].thumbprint.size());
            // The whole length is the fallback, so the loop below can stop one byte short of it.
            // Thumbprints starting 3F A9 01 and 3F A9 02 are equal at count 2 and differ at 3,
            // which is kept. If all are empty, the loop does not run and the minimum of 2 stands.
            distinction.thumbprintBytes = std::max(longest, kMinThumbprintBytes);
            for (std::size_t count = kMinThumbprintBytes; count < longest; ++count)
            {
                auto prefixOf = [&](std::size_t row)
                { return Prefix(rows[row].thumbprint, count); };
                if (AllDiffer(group, prefixOf))
                {
                    distinction.thumbprintBytes = count;
                    break;
                }
            }
        }
        for (std::size_t row : group)
            result[row] = distinction;
    }
    return result;
}

std::string ThumbprintText(const std::vector<std::uint8_t>& thumbprint, std::size_t count)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count && i < thumbprint.size(); ++i)
    {
        text += kDigits[thumbprint[i] >> 4];
        text += kDigits[thumbprint[i] & 0x0F];
    }
    return text;
}

// ---- Validity in words

ValidityInWords DescribeValidity(std::uint64_t notBefore, std::uint64_t notAfter, std::uint64_t now,
                                 std::int32_t soonDays)
{
    switch (ClassifyValidity(notBefore, notAfter, now))
    {
    case Validity::NotYetValid:
        return {TimeStanding::NotYetValid, 0};
    case Validity::Expired:
        return {TimeStanding::Expired, 0};
    case Validity::Valid:
        break;
    }
    // Unsigned subtraction: it would wrap if now lay past notAfter, so it must stay after the
    // switch that returns for expired certificates.
    const std::uint64_t left = notAfter - now;
    const std::uint64_t days = left / kTicksPerDay;
    // At most soonDays whole days, compared without multiplying, which could overflow.
    const std::uint64_t soon = soonDays > 0 ? static_cast<std::uint64_t>(soonDays) : 0;
    // With soonDays 30, exactly 30 days left counts as soon, while 30 days and one tick is plain
    // Valid. The test for soon != 0 matters when now equals notAfter: days and remainder are both
    // 0 then, and a switched-off warning would otherwise match.
    if (days < soon || (days == soon && soon != 0 && left % kTicksPerDay == 0))
        return {TimeStanding::ExpiresSoon, static_cast<std::int64_t>(days)};
    return {TimeStanding::Valid, 0};
}

} // namespace pellavin

namespace pellavin
{

// ---- Plural forms

PluralRule PluralRuleNamed(const std::string& name)
{
    // Names are matched exactly, case and region included, so "pt" alone takes the default at the
    // end.
    if (name == "fr" || name == "pt-BR")
        return PluralRule::ZeroOneOther;
    if (name == "ja" || name == "zh-CN")
        return PluralRule::Single;
    if (name == "ru")
        return PluralRule::Russian;
    if (name == "pl")
        return PluralRule::Polish;
    if (name == "ar")
        return PluralRule::Arabic;
    return PluralRule::OneOther;
}

std::size_t PluralFormIndex(PluralRule rule, long long count)
{
    // The magnitude is formed in unsigned arithmetic because negating the smallest long long would
    // overflow; -1 counts as 1.
    const unsigned long long n = count < 0 ? 0ull - static_cast<unsigned long long>(count)
                                           : static_cast<unsigned long long>(count);
    const unsigned long long ten = n % 10;
    const unsigned long long hundred = n % 100;
    // Endings 2 to 4 except 12 to 14: 22 and 104 qualify, 12 and 112 do not.
    const bool fewEnding = ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14);
    switch (rule)
    {
    case PluralRule::OneOther:
        return n == 1 ? 0 : 1;
    case PluralRule::ZeroOneOther:
        return n <= 1 ? 0 : 1;
    case PluralRule::Single:
        return 0;
    case PluralRule::Russian:
        // 21 and 101 take the first form; 11 ends in 1 too but goes on to the last.
        if (ten == 1 && hundred != 11)
            return 0;
        return fewEnding ? 1 : 2;
    case PluralRule::Polish:
        // Compares the number itself, not its ending: 21 gives index 2 here but 0 under the
        // Russian rule.
        if (n == 1)
            return 0;
        return fewEnding ? 1 : 2;
    case PluralRule::Arabic:
        if (n <= 2)
            return static_cast<std::size_t>(n);
        // From here only the last two digits count: 103 gives 3, 111 gives 4, and 100 to 102 leave
        // 0 to 2, which fall to index 5.
        if (hundred >= 3 && hundred <= 10)
            return 3;
        if (hundred >= 11)
            return 4;
        return 5;
    }
    return 0;
}

} // namespace pellavin
