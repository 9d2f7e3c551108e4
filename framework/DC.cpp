// CDC and CPaintDC.
#include "FrameworkState.h"

namespace
{

// The null test sits outside the class because a compiler may assume that this is never null.
HDC SafeHdc(const CDC* pDC)
{
    return pDC != nullptr ? pDC->m_hDC : nullptr;
}

} // namespace

CDC::~CDC()
{
    if (m_hDC != nullptr)
        ::DeleteDC(Detach());
}

HDC CDC::GetSafeHdc() const
{
    return SafeHdc(AfxOpaquePointer(this));
}

BOOL CDC::Attach(HDC hDC)
{
    ASSERT(m_hDC == nullptr);
    if (hDC == nullptr)
        return FALSE;
    m_hDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    // The caller takes over the handle and must release it.
    HDC hDC = m_hDC;
    m_hDC = nullptr;
    return hDC;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    // Detaching before the deletion leaves the object empty, so the destructor does not delete the
    // handle a second time.
    return ::DeleteDC(Detach());
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    ASSERT(m_hDC != nullptr);
    return ::DrawIcon(m_hDC, x, y, hIcon);
}

BOOL CDC::DrawIcon(POINT point, HICON hIcon)
{
    return DrawIcon(point.x, point.y, hIcon);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd->m_hWnd)
{
    ASSERT(::IsWindow(m_hWnd));
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    // The paint context belongs to the window: EndPaint releases it, not DeleteDC.
    ::EndPaint(m_hWnd, &m_ps);
    // Leaves m_hDC null, so that ~CDC, which runs next, finds nothing to delete.
    Detach();
}
