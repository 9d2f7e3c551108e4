// Stores of certificates whose fields are drawn at random from the odd values
// of the hostile set, shown with random columns, options and selections, and
// closed. Each round draws from its own engine seeded with (seed, round), so a
// failure names what repeats it:
//   PELLAVIN_RELIABILITY_SEED          the seed (default 1)
//   PELLAVIN_RELIABILITY_ROUNDS        dialogs shown (default 25)
//   PELLAVIN_RELIABILITY_CERTIFICATES  certificates per store (default 40)
#include "PellavinDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CertificateBuilder.h"
#include "DialogHarness.h"
#include "PurposeTable.h"
#include "ReliabilitySupport.h"

using namespace pellavin::test;

namespace
{

// Every random choice of a round goes through one of these, and a call moves its engine on.
// Adding, dropping or reordering a draw therefore changes those that follow, and a seed noted
// earlier no longer gives the same stores.
class Draw
{
public:
    Draw(unsigned long seed, unsigned long round)
    {
        // Both numbers go into the seed, so round 7 draws the same values whether or not rounds 0
        // to 6 ran before it.
        std::seed_seq sequence{seed, round};
        m_engine.seed(sequence);
    }

    // 0 to count - 1.
    std::size_t Below(std::size_t count)
    {
        // The count must be at least 1: with 0, count - 1 wraps to the largest std::size_t and the
        // result would index far outside a list. DrawCertificates and the test body guard the
        // calls where an empty list could give 0.
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_engine);
    }
    int Between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(m_engine);
    }
    bool Percent(int percent) { return Between(1, 100) <= percent; }
    template <typename T> const T& Of(const std::vector<T>& values)
    {
        return values[Below(values.size())];
    }

private:
    std::mt19937 m_engine;
};

// The fifth name is given its length, 16 + 1 + 13 = 30 characters, because a constructor that
// looks for the terminator would stop at the NUL inside it and keep 16.
const std::vector<std::wstring> kSampleNames = {
    L"Zo\u00eb \u00d1and\u00fa",
    L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac",
    L"\u6771\u4eac\u90fd",
    L"Grinning \xD83D\xDE00",
    std::wstring(L"www.bank.example\0.evil.example", 30),
    L"X",
};

// Characters of every kind a name may hold, NUL and pairs of surrogates
// included; no lone surrogate, which UTF-8 cannot carry.
std::wstring RandomText(Draw& draw, std::size_t length)
{
    static const std::vector<std::wstring> pieces = {L"a",
                                                     L"Z",
                                                     L"7",
                                                     L" ",
                                                     L".",
                                                     L"\u00e9",
                                                     L"\u00ff",
                                                     L"\u03a9",
                                                     L"\u6771",
                                                     L"\uac00",
                                                     L"\xD83C\xDF89",
                                                     std::wstring(1, L'\0'),
                                                     L"\u200b",
                                                     L"\ufeff"};
    std::wstring text;
    while (text.size() < length)
        text += draw.Of(pieces);
    // Only the surrogate pair can overshoot, by one unit. For length 3, "a", "Z" and the pair make
    // 4 units, and cutting to 3 would leave the high half alone at the end; that half becomes 'x',
    // giving "aZx".
    if (text.size() > length && length > 0 && IS_HIGH_SURROGATE(text[length - 1]))
        text[length - 1] = L'x';
    text.resize(length);
    return text;
}

NameFields RandomName(Draw& draw)
{
    NameFields name;
    switch (draw.Below(6))
    {
    case 0:
        name.empty = draw.Percent(50);
        break; // the empty name, or a CN of no character
    case 1:
        name.commonName = draw.Of(kSampleNames);
        break;
    case 2:
        name.commonName = RandomText(draw, draw.Percent(10) ? 65536 : draw.Below(8000) + 1);
        break;
    default:
        name.commonName = RandomText(draw, draw.Below(40) + 1);
        break;
    }
    return name;
}

// Of all results, about 60% are identifiers from the purpose table, 12% (30% of the remaining 40%)
// are such an identifier with one more arc, and 28% are made up under 1.2.
std::string RandomIdentifier(Draw& draw)
{
    const pellavin::PurposeTable table = pellavin::GetPurposeTable();
    if (draw.Percent(60))
        return table.rows[draw.Below(table.count)].oid;
    if (draw.Percent(30))
        return std::string(table.rows[draw.Below(table.count)].oid) + "." +
               std::to_string(draw.Below(3));
    std::string identifier = "1.2";
    // At least one arc is added, so the text is never the bare "1.2". One in twenty has up to 3000
    // arcs, which at five digits each would come to 18003 characters.
    const std::size_t arcs = draw.Percent(5) ? draw.Below(3000) + 1 : draw.Below(8) + 1;
    for (std::size_t i = 0; i < arcs; ++i)
        identifier += "." + std::to_string(draw.Below(100000));
    return identifier;
}

std::vector<std::string> RandomIdentifiers(Draw& draw)
{
    std::size_t count = 1;
    // One roll picks the length of the list: 1 to 5 none, 6 to 10 a thousand, 11 to 40 the single
    // identifier set above, 41 to 100 between 2 and 13.
    const int kind = draw.Between(1, 100);
    if (kind <= 5)
        count = 0;
    else if (kind <= 10)
        count = 1000;
    else if (kind > 40)
        count = draw.Below(12) + 2;
    std::vector<std::string> identifiers;
    for (std::size_t i = 0; i < count; ++i)
    {
        // Repeats on purpose: a repeated identifier repeats its name.
        if (!identifiers.empty() && draw.Percent(15))
            identifiers.push_back(draw.Of(identifiers));
        else
            identifiers.push_back(RandomIdentifier(draw));
    }
    return identifiers;
}

SYSTEMTIME Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    SYSTEMTIME date = {};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    date.wHour = static_cast<WORD>(hour);
    date.wMinute = static_cast<WORD>(minute);
    date.wSecond = static_cast<WORD>(second);
    return date;
}

// Cases 0 to 4 are edges: UTCTime covers 1950 to 2049 and later years need GeneralizedTime, 9999
// is the last year of four digits, and FILETIME counts from 1601.
SYSTEMTIME RandomExpiry(Draw& draw)
{
    switch (draw.Below(10))
    {
    case 0:
        return Date(1950, 1, 1);
    case 1:
        return Date(2049, 12, 31, 23, 59, 59);
    case 2:
        return Date(2050, 1, 1);
    case 3:
        return Date(9999, 12, 31, 23, 59, 59);
    case 4:
        return Date(1601, 1, 1);
    case 5:
        // Half an hour past midnight on the first of a month: an hour west of UTC, 00:30 on 1
        // March is still a day in February, so a conversion to local time changes the date.
        return Date(draw.Between(1950, 2100), draw.Between(1, 12), 1, 0, 30);
    default:
        // Days stop at 28 so that each is valid in any month, February included.
        return Date(draw.Between(1601, 9999), draw.Between(1, 12), draw.Between(1, 28),
                    draw.Between(0, 23), draw.Between(0, 59), draw.Between(0, 59));
    }
}

// Gives raw bytes, so that a property can have an odd size or lack its NUL. An empty result is not
// the same as no property: Drawn::friendlyName decides whether one is set.
std::vector<BYTE> RandomFriendlyName(Draw& draw)
{
    switch (draw.Below(8))
    {
    case 0:
        return std::vector<BYTE>();
    case 1:
        return std::vector<BYTE>{static_cast<BYTE>(draw.Between(1, 255))};
    case 2:
    {
        // An odd size: the last byte is half a character.
        std::vector<BYTE> bytes = WideBytes(RandomText(draw, draw.Below(30) + 1), false);
        // Five characters make 10 bytes, and this one 11; FriendlyNameText counts 11 / 2 = 5
        // characters and drops it.
        bytes.push_back('X');
        return bytes;
    }
    case 3:
        return WideBytes(RandomText(draw, draw.Percent(20) ? 32768 : draw.Below(2000) + 1), false);
    case 4:
        return WideBytes(L"\xD800 lone \xDC00", true);
    default:
        return WideBytes(RandomText(draw, draw.Below(60) + 1), draw.Percent(70));
    }
}

// Everything decided about one certificate before it is encoded. What is in fields goes into the
// DER; the rest tells Add which properties to set on the stored context and whether to add a
// second copy.
struct Drawn
{
    CertificateFields fields;
    bool friendlyName = false;
    std::vector<BYTE> friendlyNameBytes;
    enum
    {
        kNoProperty,
        kEmptyProperty,
        kIdentifiers,
        kUndecodable
    } usageProperty = kNoProperty;
    std::vector<std::string> propertyUsages;
    bool addTwice = false;
};

std::vector<Drawn> DrawCertificates(Draw& draw, std::size_t count)
{
    // Sized once here, so the references d and earlier stay valid while the loop fills the
    // entries.
    std::vector<Drawn> drawn(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        Drawn& d = drawn[i];
        d.fields.subject = RandomName(draw);
        d.fields.serial.resize(draw.Below(20) + 1);
        for (BYTE& b : d.fields.serial)
            b = static_cast<BYTE>(draw.Below(256));
        // Never -1 (every byte 0xFF): 64-bit Wine faults encoding that serial
        // number (CryptEncodeObject fails with 0xC0000005), where 32-bit Wine
        // encodes it. Twins copy theirs after this.
        if (std::all_of(d.fields.serial.begin(), d.fields.serial.end(),
                        [](BYTE b) { return b == 0xFF; }))
            d.fields.serial.back() = 0x7F;
        // The test for i comes first so that Below is not called with 0. The earlier certificate
        // may be a twin itself, so more than two can share one issuer and serial number, while
        // each draws its own subject.
        if (i > 0 && draw.Percent(10))
        {
            // A twin: the issuer and serial number of an earlier certificate.
            const Drawn& earlier = drawn[draw.Below(i)];
            d.fields.issuer = earlier.fields.issuer;
            d.fields.serial = earlier.fields.serial;
        }
        else
            d.fields.issuer = RandomName(draw);
        d.fields.notAfter = RandomExpiry(draw);
        d.fields.usageExtension = draw.Percent(75);
        if (d.fields.usageExtension)
            d.fields.usages = RandomIdentifiers(draw);
        // One roll shares out the property: 1 to 8 empty, 9 to 18 a list of its own, 19 and 20
        // undecodable, the remaining 80% none. It is drawn apart from the extension, so the two
        // may disagree or both be missing.
        const int property = draw.Between(1, 100);
        if (property <= 8)
            d.usageProperty = Drawn::kEmptyProperty;
        else if (property <= 18)
        {
            d.usageProperty = Drawn::kIdentifiers;
            d.propertyUsages = RandomIdentifiers(draw);
        }
        else if (property <= 20)
            d.usageProperty = Drawn::kUndecodable;
        d.friendlyName = draw.Percent(60);
        if (d.friendlyName)
            d.friendlyNameBytes = RandomFriendlyName(draw);
        d.addTwice = draw.Percent(5);
    }
    return drawn;
}

// The DER is encoded once, but properties belong to the stored context and not to the encoding, so
// each copy is given its own.
void Add(HCERTSTORE store, const Drawn& drawn, const std::string& what)
{
    const std::vector<BYTE> der = EncodeCertificate(drawn.fields);
    for (int copy = 0; copy < (drawn.addTwice ? 2 : 1); ++copy)
    {
        UniqueCert added = AddEncoded(store, der, what);
        if (!added)
            return;
        if (drawn.friendlyName)
            SetFriendlyNameBytes(added.get(), drawn.friendlyNameBytes.data(),
                                 static_cast<DWORD>(drawn.friendlyNameBytes.size()));
        switch (drawn.usageProperty)
        {
        case Drawn::kNoProperty:
            break;
        case Drawn::kEmptyProperty:
            SetEmptyUsageProperty(added.get());
            break;
        case Drawn::kIdentifiers:
            SetUsageProperty(added.get(), drawn.propertyUsages);
            break;
        case Drawn::kUndecodable:
            SetUsagePropertyBytes(added.get(), {0x30, 0x80, 0x06});
            break;
        }
    }
}

// The order inside a round matters: the rows are read while the list exists, compared after the
// dialog has closed but while the store is open, and the leak check comes last, once the dialog
// object is gone.
TEST(RandomCertificates, ShowAndCloseWithoutFault)
{
    const unsigned long seed = EnvironmentNumber("PELLAVIN_RELIABILITY_SEED", 1);
    const unsigned long rounds = EnvironmentNumber("PELLAVIN_RELIABILITY_ROUNDS", 25);
    const unsigned long perStore = EnvironmentNumber("PELLAVIN_RELIABILITY_CERTIFICATES", 40);
    // Printed before anything can crash, so that a crash can be repeated too.
    ReportFigure("seed", seed);

    for (unsigned long round = 0; round < rounds; ++round)
    {
        // The number of certificates belongs in the trace, since a different one would shift the
        // later draws. To reach round 7 again, PELLAVIN_RELIABILITY_ROUNDS must be at least 8.
        std::ostringstream trace;
        trace << "PELLAVIN_RELIABILITY_SEED=" << seed
              << " PELLAVIN_RELIABILITY_CERTIFICATES=" << perStore << ", round " << round;
        SCOPED_TRACE(trace.str());
        ReportCase(trace.str());
        Draw draw(seed, round);

        UniqueStore store = MakeMemoryStore();
        for (const Drawn& drawn : DrawCertificates(draw, perStore))
            Add(store.get(), drawn, trace.str());

        Hidden hidden;
        for (bool& column : hidden)
            column = draw.Percent(25);
        // Hidden columns leave no gap in the sub-items, so with two of the five hidden ReadRows
        // asks for sub-items 0 to 2.
        const int visible = static_cast<int>(std::count(hidden.begin(), hidden.end(), false));
        {
            CPellavinDlg dlg;
            dlg.m_hStore = store.get();
            ApplyHidden(dlg, hidden);
            dlg.m_bMultiSelect = draw.Percent(50);
            dlg.m_bHideViewButton = draw.Percent(50);
            if (draw.Percent(20))
            {
                std::vector<UniqueCert> certificates = EnumerateCertificates(store.get());
                if (!certificates.empty())
                    dlg.SetSelectedCertificate(certificates[draw.Below(certificates.size())].get());
            }
            const unsigned actions = static_cast<unsigned>(draw.Below(5));
            const unsigned long actionSeed = static_cast<unsigned long>(draw.Below(1u << 30));
            const CloseBy close = static_cast<CloseBy>(draw.Below(4));
            std::vector<ShownRow> rows;
            DirtyHeap();
            ShowDialog(
                dlg,
                [&](HWND, HWND list)
                {
                    Draw act(actionSeed, round);
                    const int count = ItemCount(list);
                    // An empty list skips the actions, as act.Below(count) needs at least one row.
                    for (unsigned i = 0; i < actions && count > 0; ++i)
                    {
                        switch (act.Below(3))
                        {
                        case 0:
                            SetSelected(list, static_cast<int>(act.Below(count)), true);
                            break;
                        case 1:
                            SetSelected(list, -1, false);
                            break;
                        default:
                            SetSelected(list, -1, true);
                            break;
                        }
                    }
                    rows = ReadRows(list, visible);
                },
                close);
            EXPECT_EQ(ExpectRowsMatchEntries(dlg, store.get(), rows, hidden), 0)
                << Describe(hidden);
        }
        ExpectAllReleased(std::move(store), trace.str());
    }
    ReportFigure("random-rounds", rounds);
    // With the defaults this is 25 * 40 = 1000; second copies from addTwice are not counted.
    ReportFigure("random-certificates", static_cast<double>(rounds * perStore));
}

} // namespace
