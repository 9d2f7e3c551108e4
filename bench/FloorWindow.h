// The platform's floor: what the dialog asks of Windows to show a store, done
// by a bare loop with no class library and no component code. A plain
// top-level window with a list view of the dialog's styles, filled with
// redrawing suspended, with the same certificate, locale, date and list-view
// calls per row, timed from window creation until its queue first runs empty
// and it is shown.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>
#include <vector>

namespace pellavin::bench
{

// Texts in the build's own character set, as the dialog shows them.
using TString = std::basic_string<TCHAR>;

// Seconds from just before the window is created.
struct FloorTimes
{
    double initDialog = 0; // template only: WM_INITDIALOG has arrived
    double listReady = 0;  // window, list, image list and columns made
    double fillEnd = 0;    // every row filled
    double redrawOn = 0;   // redrawing on again (the template: WM_INITDIALOG returned)
    double showing = 0;    // the queue has run empty: ShowWindow begins
    double painting = 0;   // shown: UpdateWindow begins
    double firstIdle = 0;  // queue empty, shown and painted
    int rows = 0;
};

// Seconds spent in each group of calls over the whole fill, when asked for.
struct FloorProfile
{
    double enumerate = 0;    // CertEnumCertificatesInStore
    double names = 0;        // CertGetNameString x4 (subject and issuer)
    double usages = 0;       // CertGetEnhancedKeyUsage x2
    double separator = 0;    // GetLocaleInfo x2
    double purposeNames = 0; // LoadString per purpose, "<All>" included
    double friendlyName = 0; // CertGetCertificateContextProperty x1-2, to narrow in a narrow build
    double date = 0;         // FileTimeToSystemTime, GetDateFormat x2
    double insertItem = 0;   // LVM_GETITEMCOUNT and LVM_INSERTITEM
    double setItemText = 0;  // LVM_SETITEMTEXT x4-5
    long purposeLoads = 0;
    long textsSet = 0;
};

// Registers the window class once; false when that fails.
bool RegisterFloorClass();

// Opens, times and closes one floor window over the store's certificates.
// With profile, each group of calls is timed as well (which slows the fill);
// with pCells, the texts shown are read into it once the clock has stopped.
FloorTimes OpenFloorWindow(HCERTSTORE hStore, FloorProfile* profile,
                           std::vector<TString>* pCells = nullptr);

// The same floor from the dialog's own template (CreateDialogParam with a
// bare dialog procedure that fills the list in WM_INITDIALOG): the platform
// work of the template's font and other controls included, our code left out.
FloorTimes OpenTemplateFloor(HCERTSTORE hStore);

class RowFiller;

// One row's texts made as the floor makes them, with no list.
class FloorRowTexts
{
public:
    explicit FloorRowTexts(FloorProfile* profile = nullptr);
    ~FloorRowTexts();
    FloorRowTexts(const FloorRowTexts&) = delete;
    FloorRowTexts& operator=(const FloorRowTexts&) = delete;
    void Make(PCCERT_CONTEXT pCertificate);

private:
    RowFiller* m_pFiller; // owned
};

// Seconds to make every row's texts as the floor does, with no list to put
// them in: what the dialog's own cell texts are measured against.
double TimeFloorTexts(HCERTSTORE hStore, FloorProfile* profile = nullptr);

// What single messages and creations cost the platform alone, in seconds.
struct MessageCosts
{
    // LVM_GETITEMCOUNT to a list view as created, and once subclassed by a
    // procedure that only passes every message on (CallWindowProc).
    double bare = 0;
    double subclassed = 0;
    // WM_NOTIFY as the list sends it on insertion, to the floor's window and
    // to a dialog from the template whose procedure handles nothing.
    double notifyWindow = 0;
    double notifyTemplate = 0;
    // Creating and destroying that dialog, plain and with a thread's WH_CBT
    // hook in place throughout, as the class library has while it creates.
    double createTemplate = 0;
    double createTemplateHooked = 0;
    // ... and with the hook taken out as soon as the dialog's window is made.
    double createTemplateHookedBriefly = 0;
};

MessageCosts MeasureMessageCosts(int samples);

// Sends the parent the notification that the list sends for each insertion.
void SendNotify(HWND hParent, HWND hList);

// Every cell's text, row by row, of a list with that many columns.
std::vector<TString> ReadCells(HWND hList, int columns);

} // namespace pellavin::bench
