/*
 * Times how long one row's cell texts take to make, by the floor's FloorRowTexts and by the
 * dialog's own text functions, with no list involved. Each pass first walks the store with both
 * makers timed on every certificate, then walks it once more for each of the dialog's four groups
 * of texts. The sums are divided by the row count the caller gives, and the medians over the
 * passes are returned. Text lengths go to a volatile sink, so that the compiler has to keep the
 * work.
 */
#include "RowTexts.h"

#include "FloorWindow.h"
#include "Stopwatch.h"

#include <afxwin.h>

#include "CellTexts.h"
#include "PellavinDlg.h"

#include <vector>

namespace pellavin::bench
{
namespace
{

volatile int g_sink = 0;

// Handing the previous context back to CertEnumCertificatesInStore frees it, so a walk to the null
// end leaves nothing to free, and work must not free the context itself. The time includes the
// enumeration.
template <class Work> double TimePass(HCERTSTORE hStore, Work work)
{
    const double start = Now();
    for (PCCERT_CONTEXT pCertificate = CertEnumCertificatesInStore(hStore, nullptr);
         pCertificate != nullptr; pCertificate = CertEnumCertificatesInStore(hStore, pCertificate))
        work(pCertificate);
    return Now() - start;
}

void Names(PCCERT_CONTEXT pCertificate)
{
    g_sink = GetCertificateName(pCertificate, 0).GetLength() +
             GetCertificateName(pCertificate, CERT_NAME_ISSUER_FLAG).GetLength();
}

void Purposes(PCCERT_CONTEXT pCertificate)
{
    g_sink = GetPurposesText(pCertificate).GetLength();
}

void Friendly(PCCERT_CONTEXT pCertificate)
{
    CString text;
    if (GetFriendlyName(pCertificate, text))
        g_sink = text.GetLength();
}

void Date(PCCERT_CONTEXT pCertificate)
{
    SYSTEMTIME expiry = {};
    FileTimeToSystemTime(&pCertificate->pCertInfo->NotAfter, &expiry);
    g_sink = FormatDateString(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &expiry).GetLength();
}

} // namespace

RowTextCosts MeasureRowTexts(HCERTSTORE hStore, int rows, int passes)
{
    std::vector<double> floor, dialog, names, purposes, friendly, date;
    FloorRowTexts floorTexts;
    for (int i = 0; i < passes; ++i)
    {
        // Row by row, in turn, so that the machine's drift falls on both alike.
        double floorSum = 0, dialogSum = 0;
        int row = 0;
        TimePass(hStore,
                 [&](PCCERT_CONTEXT p)
                 {
                     // On row 0 the floor goes first, on row 1 the dialog, and so on in turn.
                     const bool floorFirst = (row++ & 1) == 0;
                     for (int k = 0; k < 2; ++k)
                     {
                         const double start = Now();
                         if ((k == 0) == floorFirst)
                         {
                             floorTexts.Make(p);
                             floorSum += Now() - start;
                         }
                         else
                         {
                             Names(p);
                             Purposes(p);
                             Friendly(p);
                             Date(p);
                             dialogSum += Now() - start;
                         }
                     }
                 });
        // rows must be the store's certificate count and not zero.
        floor.push_back(floorSum / rows);
        dialog.push_back(dialogSum / rows);
        names.push_back(TimePass(hStore, Names) / rows);
        purposes.push_back(TimePass(hStore, Purposes) / rows);
        friendly.push_back(TimePass(hStore, Friendly) / rows);
        date.push_back(TimePass(hStore, Date) / rows);
    }
    RowTextCosts costs;
    costs.floor = Median(floor);
    costs.dialog = Median(dialog);
    costs.names = Median(names);
    costs.purposes = Median(purposes);
    costs.friendly = Median(friendly);
    costs.date = Median(date);
    return costs;
}

} // namespace pellavin::bench
