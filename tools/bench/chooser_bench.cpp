// chooser_bench: how long the ready-made chooser takes to open beside the base
// class, on the same stores: what fitting the columns to the rows, the row
// icons and the cue cost. Prints figures; nothing about time is asserted.
//
//   chooser_bench [--runs N]
//       N runs of each class at 10,000 certificates, 3N at 1,000 (N=9),
//       interleaved, from DoModal to the first idle pass
//
// Exit status 0; 1 when the certificates cannot be made or a run did not show
// every row; 2 for a bad command line.
#include "BenchCertificates.h"
#include "Stopwatch.h"

#include "PellavinFilterDlg.h"

#include <afxpriv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace pellavin::bench;

namespace
{

// The class under test, ended at its first idle pass: shown, painted, every
// row filled. The time is taken from just before DoModal.
template <class TBase> class CFirstIdleDlg : public TBase
{
public:
    explicit CFirstIdleDlg(HCERTSTORE hStore) { this->m_hStore = hStore; }

    double RunTimed()
    {
        m_start = Now();
        this->DoModal();
        return m_firstIdle - m_start;
    }

    int RowsAtFirstIdle() const { return m_rows; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KICKIDLE && m_firstIdle == 0)
        {
            m_firstIdle = Now();
            m_rows = this->m_wndList.GetItemCount();
            this->EndDialog(IDOK);
        }
        return TBase::WindowProc(message, wParam, lParam);
    }

private:
    double m_start = 0;
    double m_firstIdle = 0;
    int m_rows = 0;
};

struct Figures
{
    std::vector<double> base;
    std::vector<double> chooser;
    std::vector<double> ratios; // run by run
};

template <class TDlg> bool OpenOnce(HCERTSTORE hStore, int rows, std::vector<double>& samples)
{
    TDlg dlg(hStore);
    const double seconds = dlg.RunTimed();
    if (dlg.RowsAtFirstIdle() != rows)
    {
        std::fprintf(stderr, "chooser_bench: %d rows shown of %d\n", dlg.RowsAtFirstIdle(), rows);
        return false;
    }
    samples.push_back(seconds);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 9;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
        {
            std::fprintf(stderr, "usage: chooser_bench [--runs N]\n");
            return 2;
        }
    }
    if (runs < 1)
        return 2;

    std::vector<BenchCertificate> pool;
    CertificateMix mix;
    if (!MakeCertificates(10000, pool, mix))
        return 1;

    using CBase = CFirstIdleDlg<CPellavinDlg>;
    using CChooser = CFirstIdleDlg<CPellavinFilterDlg>;
    std::printf("%8s %6s %12s %12s %10s %14s\n", "rows", "runs", "base ms", "chooser ms", "ratio",
                "run-by-run");
    for (int rows : {1000, 10000})
    {
        MemoryStore store = MemoryStore::Fill(pool, rows);
        if (store.get() == nullptr)
            return 1;
        const int count = rows == 10000 ? runs : 3 * runs;
        Figures figures;
        // One of each to warm up, then the two interleaved, alternating which goes first.
        std::vector<double> warm;
        if (!OpenOnce<CBase>(store.get(), rows, warm) ||
            !OpenOnce<CChooser>(store.get(), rows, warm))
            return 1;
        for (int run = 0; run < count; ++run)
        {
            const bool baseFirst = run % 2 == 0;
            bool ok = baseFirst ? OpenOnce<CBase>(store.get(), rows, figures.base)
                                : OpenOnce<CChooser>(store.get(), rows, figures.chooser);
            ok = ok && (baseFirst ? OpenOnce<CChooser>(store.get(), rows, figures.chooser)
                                  : OpenOnce<CBase>(store.get(), rows, figures.base));
            if (!ok)
                return 1;
            figures.ratios.push_back(figures.chooser.back() / figures.base.back());
        }
        const double base = Median(figures.base);
        const double chooser = Median(figures.chooser);
        std::printf("%8d %6d %12.1f %12.1f %10.3f %14.3f\n", rows, count, base * 1000,
                    chooser * 1000, chooser / base, Median(figures.ratios));
        std::fflush(stdout);
    }
    return 0;
}
