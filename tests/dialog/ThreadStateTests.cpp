// Threads that each show the chooser leave nothing behind once they end.
#include "PellavinDlg.h"

#include <gtest/gtest.h>

#include <atomic>

#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

// Shows and confirms the chooser on 20 threads of each kind and measures how many heap blocks
// remain after they have ended. The threads share one store, which outlives them all.
TEST(ChooserThreads, EndedThreadsThatShowedTheChooserLeaveNoBlocks)
{
    UniqueStore store = MakeMemoryStore({"alice"});
    for (ThreadKind kind : {ThreadKind::kStdThread, ThreadKind::kCreateThread})
    {
        SCOPED_TRACE(Describe(kind));
        const int threads = 20;
        // Atomic because the lambda runs on the threads being measured.
        std::atomic<int> notOk{0};
        const long growth = HeapGrowthOverThreads(kind, threads,
                                                  [&]
                                                  {
                                                      CPellavinDlg dlg;
                                                      dlg.m_hStore = store.get();
                                                      if (ShowDialog(dlg) != IDOK)
                                                          ++notOk;
                                                  });
        EXPECT_EQ(notOk, 0);
        // One block left per thread would give 20 and fail; the limit of 10 tolerates a few
        // unrelated blocks.
        EXPECT_LT(growth, threads / 2) << growth << " blocks left by " << threads << " threads";
    }
}

} // namespace
