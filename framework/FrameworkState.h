// The class library's own state: the module's, one for the process, and each
// thread's. Windows belong to the thread that made them, so the handle maps,
// the window being created, the creation hook and the modal level are the
// thread's own: threads that each run dialogs need no locks and never see or
// delete each other's objects.
#pragma once

#include "afxcmn.h"

#include <map>

// The compiler takes `this` to be non-null and drops a test of it in an
// optimised build. Passed through an empty asm the pointer comes from nowhere
// the compiler can reason about, so the test stays whatever the flags.
template <class T> inline T* AfxOpaquePointer(T* p)
{
    __asm__("" : "+r"(p));
    return p;
}

// Handle -> object of ours. Permanent entries belong to objects that attached
// themselves; temporary ones are wrappers made on demand, owned by the map.
template <class TObject, class THandle> class CHandleMap
{
public:
    TObject* LookupPermanent(THandle h) const
    {
        auto found = m_permanent.find(h);
        return found != m_permanent.end() ? found->second : nullptr;
    }

    TObject* LookupTemporary(THandle h) const
    {
        auto found = m_temporary.find(h);
        return found != m_temporary.end() ? found->second.pObject : nullptr;
    }

    void SetPermanent(THandle h, TObject* pObject) { m_permanent[h] = pObject; }

    void RemovePermanent(THandle h, const TObject* pObject)
    {
        auto found = m_permanent.find(h);
        if (found != m_permanent.end() && found->second == pObject)
            m_permanent.erase(found);
    }

    // nLevel: the modal loop nesting at which the wrapper was made.
    void AddTemporary(THandle h, TObject* pObject, int nLevel)
    {
        m_temporary[h] = TempEntry{pObject, nLevel};
    }

    // Hands the wrappers made at nLevel or deeper to pfnDelete and forgets them.
    template <class FnDelete> void DeleteTemporaries(int nLevel, FnDelete pfnDelete)
    {
        for (auto it = m_temporary.begin(); it != m_temporary.end();)
        {
            if (it->second.nLevel < nLevel)
            {
                ++it;
                continue;
            }
            TObject* pObject = it->second.pObject;
            it = m_temporary.erase(it);
            pfnDelete(pObject);
        }
    }

    size_t GetPermanentCount() const { return m_permanent.size(); }
    size_t GetTemporaryCount() const { return m_temporary.size(); }

private:
    struct TempEntry
    {
        TObject* pObject; // owned
        int nLevel;
    };

    std::map<THandle, TObject*> m_permanent; // objects not owned
    std::map<THandle, TempEntry> m_temporary;
};

// Which entry handles what, for each class's map: a map walk is made once per
// class and message, not once per message. A key falls into one of a fixed
// number of sets and a set keeps the last few keys that fell into it, so a
// handful of messages that share a set never push each other out. Maps are
// constant tables, so an answer never goes stale; the answer "no entry" is
// kept too, as most messages have none.
class CMessageEntryCache
{
public:
    // The first entry in the map given or in its bases for a window message
    // (nCode and nID 0 in the entry), or null.
    const AFX_MSGMAP_ENTRY* FindMessage(const AFX_MSGMAP* pMap, UINT nMessage)
    {
        return Find(pMap, nMessage, kWindowMessage, 0);
    }

    // The first entry for a command, an update request or a notification:
    // its message (WM_COMMAND or WM_NOTIFY) and code, the id within its range.
    const AFX_MSGMAP_ENTRY* FindCommand(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID)
    {
        return Find(pMap, nMessage, nCode, nID);
    }

    // The walks the cache spared and made, for the tests.
    unsigned long GetHits() const { return m_nHits; }
    unsigned long GetWalks() const { return m_nWalks; }

private:
    // No notification or command code takes this value: the key of a window
    // message, whose entries match on the message alone.
    static const UINT kWindowMessage = 0xFFFFFFFEu;
    static const size_t kSets = 128; // a power of two
    static const size_t kWays = 4;

    struct Slot
    {
        const AFX_MSGMAP* pMap; // null: empty
        UINT nMessage;
        UINT nCode;
        UINT nID;
        const AFX_MSGMAP_ENTRY* pEntry; // null: the class has none
    };

    const AFX_MSGMAP_ENTRY* Find(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID)
    {
        Slot* pSet = m_slots[Hash(pMap, nMessage, nCode, nID)];
        for (size_t i = 0; i < kWays; ++i)
        {
            const Slot& slot = pSet[i];
            if (slot.pMap == pMap && slot.nMessage == nMessage && slot.nCode == nCode &&
                slot.nID == nID)
            {
                ++m_nHits;
                return slot.pEntry;
            }
        }
        // The oldest key of the set makes room.
        ++m_nWalks;
        for (size_t i = kWays - 1; i > 0; --i)
            pSet[i] = pSet[i - 1];
        pSet[0] = Slot{pMap, nMessage, nCode, nID, Walk(pMap, nMessage, nCode, nID)};
        return pSet[0].pEntry;
    }

    static size_t Hash(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID)
    {
        size_t h = reinterpret_cast<size_t>(pMap) >> 3;
        h = h * 31u + nMessage;
        h = h * 31u + nCode;
        h = h * 31u + nID;
        h ^= h >> 7;
        return h & (kSets - 1);
    }

    static const AFX_MSGMAP_ENTRY* Walk(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID)
    {
        for (; pMap != nullptr;
             pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr)
        {
            for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->nSig != AfxSig_end;
                 ++pEntry)
            {
                if (pEntry->nMessage != nMessage)
                    continue;
                const bool bMatch =
                    nCode == kWindowMessage
                        ? pEntry->nCode == 0 && pEntry->nID == 0
                        : pEntry->nCode == nCode && nID >= pEntry->nID && nID <= pEntry->nLastID;
                if (bMatch)
                    return pEntry;
            }
        }
        return nullptr;
    }

    Slot m_slots[kSets][kWays] = {};
    unsigned long m_nHits = 0;
    unsigned long m_nWalks = 0;
};

// Written while the program starts and read afterwards.
struct AFX_MODULE_STATE
{
    CWinApp* pApp = nullptr; // not owned: the one application object
    HINSTANCE hInstance = nullptr;
    HINSTANCE hResource = nullptr;
};

struct AFX_THREAD_STATE
{
    CHandleMap<CWnd, HWND> windows;
    CHandleMap<CImageList, HIMAGELIST> imageLists;

    // Window creation: the object that the next window created on the
    // thread belongs to, and the hook that attaches it.
    CWnd* pWndInit = nullptr; // not owned
    HHOOK hHookCbt = nullptr;

    // The handlers found in the maps, by class and message.
    CMessageEntryCache messageEntries;

    // The message that the innermost window procedure of ours is handling,
    // for Default().
    MSG msgLastSent = {};

    // Modal loops running, counting nested ones: temporary wrappers are made
    // at this level and deleted when a loop of that level goes idle or ends.
    int nModalLevel = 0;
    bool bAppLoopRunning = false;

    // The last mouse move, so that a repeated one does not count as activity.
    UINT nLastMouseMessage = 0;
    POINT ptLastMouse = {};

    // The module's list of every thread's state.
    AFX_THREAD_STATE* pPrevState = nullptr; // not owned
    AFX_THREAD_STATE* pNextState = nullptr; // not owned
};

// Ready before any static object of the program is constructed, whatever the
// link order, and never destroyed, so static objects may use it in their
// destructors too.
AFX_MODULE_STATE& AfxGetModuleState();

// The calling thread's state, made on its first use and freed when the
// thread ends, or when the DLL that holds this copy of the class library is
// unloaded first. A process that ends frees none, so that static objects may
// use it in their destructors.
AFX_THREAD_STATE& AfxGetThreadState();

// Deletes the temporary wrappers made at nLevel or deeper.
void AfxDeleteTempObjects(int nLevel);

// Registers the common-control window classes once.
void AfxInitCommonControls();

// Whether a message that was just handled counts as activity that restarts
// idle processing; repeated mouse moves, paints and the caret's timer do not.
bool AfxIsIdleMessage(const MSG* pMsg);

// The thread's pre-translation chain, which the modal loops run each message
// through: the application's PreTranslateMessage, whose default is
// AfxWalkPreTranslateTree; TRUE when the message was taken.
BOOL AfxPreTranslateMessage(MSG* pMsg);

// Offers the message to our windows from its target up to its top-level
// window (dialog keyboard navigation); TRUE when one of them took it.
BOOL AfxWalkPreTranslateTree(MSG* pMsg);

// Window creation for an object: between the two calls, the first window
// created on the thread is attached to pWnd and subclassed before it gets its
// first message.
void AfxHookWindowCreate(CWnd* pWnd);
void AfxUnhookWindowCreate();
