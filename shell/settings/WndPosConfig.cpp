/*
 * Keeps the window layout in the registry, one subkey for each named pane, splitter or main window
 * record. The constructor gives the records their names and default sizes, and those names later
 * decide which key a record is read from and written to. Loading and saving hand each record to a
 * Read or Write overload chosen by its type, and these open the key through a small owning
 * wrapper. Defaults for a load come from a freshly constructed object, so the constructor's table
 * is their single source.
 */
#include <shell/settings/WndPosConfig.h>

// The closing backslash is needed because record names are appended directly, as in
// "Presenter\Window Positions\Details". Changing a base makes layouts already saved under the old
// path unreachable.
const WCHAR CWndPosConfig::kPresenterBase[] = u"Presenter\\Window Positions\\";
const WCHAR CWndPosConfig::kAnalyzerBase[] = u"Analyzer\\Window Positions\\";
const WCHAR CWndPosConfig::kReporterBase[] = u"Reporter\\Window Positions\\";

namespace {

// The numbers come in pairs: floating position, floating size, size when docked horizontally, size
// when docked vertically. The docking fields are not set here and keep the initial values of the
// record type.
CWndPosConfig_Pane Pane(const CString& name, int floatX, int floatY, int floatCX, int floatCY, int horzCX, int horzCY,
                        int vertCX, int vertCY)
{
    CWndPosConfig_Pane p;
    p.name = name;
    p.posFloatX = floatX;
    p.posFloatY = floatY;
    p.sizeFloatCX = floatCX;
    p.sizeFloatCY = floatCY;
    p.sizeHorzCX = horzCX;
    p.sizeHorzCY = horzCY;
    p.sizeVertCX = vertCX;
    p.sizeVertCY = vertCY;
    return p;
}

CWndPosConfig_Splitter Splitter(const CString& name, int width)
{
    return CWndPosConfig_Splitter{name, width};
}

// The record's key below the program key, created when missing; the
// program key itself for an empty name. Null when it cannot be opened.
class RecordKey
{
public:
    // Starts out borrowing the program key, which is the final state for an empty name. Otherwise
    // the key is opened or created, and RegCreateKeyExW also creates missing keys along the path,
    // so a nested name needs one call.
    RecordKey(HKEY programKey, const CString& name, REGSAM access) : m_key(programKey)
    {
        if (name.IsEmpty())
            return;
        m_key = nullptr;
        if (RegCreateKeyExW(programKey, name, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &m_key, nullptr) ==
            ERROR_SUCCESS)
            m_owned = true;
        else
            m_key = nullptr;
    }
    ~RecordKey()
    {
        // Only a key opened here is closed. The borrowed program key belongs to the caller, who
        // goes on using it for the next records.
        if (m_owned)
            RegCloseKey(m_key);
    }
    // A copy would close the same handle a second time.
    RecordKey(const RecordKey&) = delete;
    RecordKey& operator=(const RecordKey&) = delete;
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
    bool m_owned = false;
};

int ReadInt(HKEY key, LPCWSTR name, int defaultValue)
{
    // Negative values survive the trip through DWORD: a default of -1 is passed as 0xFFFFFFFF and
    // comes back as -1.
    return static_cast<int>(ReadRegistryDword(key, name, static_cast<DWORD>(defaultValue)));
}

// The first record supplies the key name and receives the values, the second supplies a default
// for each missing value. If the key cannot be opened the record stays as it was, defaults
// included. Opening also creates an absent key, so a first load leaves empty keys behind.
void Read(HKEY program, CWndPosConfig_Pane& p, const CWndPosConfig_Pane& d)
{
    RecordKey key(program, p.name, KEY_READ);
    if (!key.get())
        return;
    p.idDockBar = ReadRegistryDword(key.get(), u"idDockBar", d.idDockBar);
    p.MRUDockID = ReadRegistryDword(key.get(), u"MRUDockID", d.MRUDockID);
    ReadRegistryRect(key.get(), u"MRUDockPos", p.MRUDockPos, d.MRUDockPos);
    p.MRUFloatStyle = ReadRegistryDword(key.get(), u"MRUFloatStyle", d.MRUFloatStyle);
    p.posFloatX = ReadInt(key.get(), u"posFloatX", d.posFloatX);
    p.posFloatY = ReadInt(key.get(), u"posFloatY", d.posFloatY);
    p.sizeFloatCX = ReadInt(key.get(), u"sizeFloatCX", d.sizeFloatCX);
    p.sizeFloatCY = ReadInt(key.get(), u"sizeFloatCY", d.sizeFloatCY);
    p.sizeHorzCX = ReadInt(key.get(), u"sizeHorzCX", d.sizeHorzCX);
    p.sizeHorzCY = ReadInt(key.get(), u"sizeHorzCY", d.sizeHorzCY);
    p.sizeVertCX = ReadInt(key.get(), u"sizeVertCX", d.sizeVertCX);
    p.sizeVertCY = ReadInt(key.get(), u"sizeVertCY", d.sizeVertCY);
}

// The value names must match those in Read letter for letter; a name changed on one side alone
// would make the next load fall back to the default. A record whose key cannot be opened is
// skipped and the others are still written.
void Write(HKEY program, const CWndPosConfig_Pane& p)
{
    RecordKey key(program, p.name, KEY_READ | KEY_WRITE);
    if (!key.get())
        return;
    WriteRegistryDword(key.get(), u"idDockBar", p.idDockBar);
    WriteRegistryDword(key.get(), u"MRUDockID", p.MRUDockID);
    WriteRegistryRect(key.get(), u"MRUDockPos", p.MRUDockPos);
    WriteRegistryDword(key.get(), u"MRUFloatStyle", p.MRUFloatStyle);
    WriteRegistryDword(key.get(), u"posFloatX", static_cast<DWORD>(p.posFloatX));
    WriteRegistryDword(key.get(), u"posFloatY", static_cast<DWORD>(p.posFloatY));
    WriteRegistryDword(key.get(), u"sizeFloatCX", static_cast<DWORD>(p.sizeFloatCX));
    WriteRegistryDword(key.get(), u"sizeFloatCY", static_cast<DWORD>(p.sizeFloatCY));
    WriteRegistryDword(key.get(), u"sizeHorzCX", static_cast<DWORD>(p.sizeHorzCX));
    WriteRegistryDword(key.get(), u"sizeHorzCY", static_cast<DWORD>(p.sizeHorzCY));
    WriteRegistryDword(key.get(), u"sizeVertCX", static_cast<DWORD>(p.sizeVertCX));
    WriteRegistryDword(key.get(), u"sizeVertCY", static_cast<DWORD>(p.sizeVertCY));
}

// A splitter has a single stored value, so the test for an opened key guards just that read.
void Read(HKEY program, CWndPosConfig_Splitter& s, const CWndPosConfig_Splitter& d)
{
    RecordKey key(program, s.name, KEY_READ);
    if (key.get())
        s.CurrentWidth = ReadInt(key.get(), u"CurrentWidth", d.CurrentWidth);
}

void Write(HKEY program, const CWndPosConfig_Splitter& s)
{
    RecordKey key(program, s.name, KEY_READ | KEY_WRITE);
    if (key.get())
        WriteRegistryDword(key.get(), u"CurrentWidth", static_cast<DWORD>(s.CurrentWidth));
}

void Read(HKEY program, CWndPosConfig_MainWindow& m, const CWndPosConfig_MainWindow& d)
{
    RecordKey key(program, m.name, KEY_READ);
    if (!key.get())
        return;
    ReadRegistryRect(key.get(), u"ScreenRect", m.ScreenRect, d.ScreenRect);
    m.WindowState = ReadInt(key.get(), u"WindowState", d.WindowState);
    m.InitialTab = ReadInt(key.get(), u"InitialTab", d.InitialTab);
    // The flag passes through a DWORD in both directions; any stored value other than zero reads
    // as true.
    m.CameraVisible = ReadRegistryDword(key.get(), u"CameraVisible", d.CameraVisible ? 1 : 0) != 0;
}

void Write(HKEY program, const CWndPosConfig_MainWindow& m)
{
    RecordKey key(program, m.name, KEY_READ | KEY_WRITE);
    if (!key.get())
        return;
    WriteRegistryRect(key.get(), u"ScreenRect", m.ScreenRect);
    WriteRegistryDword(key.get(), u"WindowState", static_cast<DWORD>(m.WindowState));
    WriteRegistryDword(key.get(), u"InitialTab", static_cast<DWORD>(m.InitialTab));
    WriteRegistryDword(key.get(), u"CameraVisible", m.CameraVisible ? 1 : 0);
}

} // namespace

// The default layout. The presenter's video player, for instance, floats at 100, 100 with 600 by
// 600, and docks at 200 by 200 horizontally or 470 by 450 vertically. The main window record and
// the events view mode are not listed, so they start from their own initial values. LoadFromKey
// builds an object with this constructor, so a number changed here also changes what missing
// registry values become.
CWndPosConfig::CWndPosConfig()
    : m_PresenterVideoPlayer(Pane(CString(kPresenterBase) + u"Video Player", 100, 100, 600, 600, 200, 200, 470, 450)),
      m_PresenterStoryboard(Pane(CString(kPresenterBase) + u"Storyboard", 100, 100, 200, 200, 800, 120, 200, 200)),
      m_PresenterLeft(Splitter(CString(kPresenterBase) + u"LeftSplitter", 200)),
      m_PresenterRight(Splitter(CString(kPresenterBase) + u"RightSplitter", 0)),
      m_PresenterDetails(Pane(CString(kPresenterBase) + u"Details", 200, 200, 200, 200, 200, 175, 200, 175)),
      m_AnalyzerVideoPlayer(Pane(CString(kAnalyzerBase) + u"Video Player", 100, 100, 600, 600, 642, 380, 200, 200)),
      m_AnalyzerLeft(Splitter(CString(kAnalyzerBase) + u"LeftSplitter", 200)),
      m_AnalyzerRight(Splitter(CString(kAnalyzerBase) + u"RightSplitter", 0)),
      m_AnalyzerDetails(Pane(CString(kAnalyzerBase) + u"Details", 200, 200, 200, 200, 200, 150, 200, 150)),
      m_AnalyzerCamera(Pane(CString(kAnalyzerBase) + u"Camera", 200, 200, 200, 200, 200, 200, 200, 200)),
      m_ReporterLeft(Splitter(CString(kReporterBase) + u"LeftSplitter", 200)),
      m_ReporterRight(Splitter(CString(kReporterBase) + u"RightSplitter", 0)),
      m_ReporterTemplates(Pane(CString(kReporterBase) + u"Templates", 200, 200, 200, 200, 200, 200, 200, 200))
{
}

CWndPosConfig::~CWndPosConfig() = default;

bool CWndPosConfig::LoadFromKey(HKEY& key)
{
    // Absent values take the table's defaults, whatever the record holds now.
    const CWndPosConfig defaults;
    // Each call pairs a record with the same member of the defaults; a mismatched pair would
    // compile and give a pane another pane's sizes.
    Read(key, m_PresenterVideoPlayer, defaults.m_PresenterVideoPlayer);
    Read(key, m_PresenterDetails, defaults.m_PresenterDetails);
    Read(key, m_PresenterStoryboard, defaults.m_PresenterStoryboard);
    Read(key, m_MainWindow, defaults.m_MainWindow);
    Read(key, m_PresenterLeft, defaults.m_PresenterLeft);
    Read(key, m_PresenterRight, defaults.m_PresenterRight);
    Read(key, m_AnalyzerLeft, defaults.m_AnalyzerLeft);
    Read(key, m_AnalyzerRight, defaults.m_AnalyzerRight);
    Read(key, m_ReporterLeft, defaults.m_ReporterLeft);
    Read(key, m_ReporterRight, defaults.m_ReporterRight);
    Read(key, m_AnalyzerVideoPlayer, defaults.m_AnalyzerVideoPlayer);
    Read(key, m_AnalyzerDetails, defaults.m_AnalyzerDetails);
    Read(key, m_AnalyzerCamera, defaults.m_AnalyzerCamera);
    // This value belongs to no record and lies directly in the program key.
    m_EventsViewMode = ReadInt(key, u"EventsViewMode", defaults.m_EventsViewMode);
    Read(key, m_ReporterTemplates, defaults.m_ReporterTemplates);
    return true;
}

// Covers the same records as LoadFromKey. The order differs in places, which does no harm as long
// as the records have names of their own. A new record needs a line in both methods and a name in
// the constructor.
bool CWndPosConfig::SaveToKey(HKEY& key)
{
    Write(key, m_PresenterVideoPlayer);
    Write(key, m_PresenterDetails);
    Write(key, m_PresenterStoryboard);
    Write(key, m_MainWindow);
    Write(key, m_PresenterLeft);
    Write(key, m_PresenterRight);
    Write(key, m_AnalyzerVideoPlayer);
    Write(key, m_AnalyzerLeft);
    Write(key, m_AnalyzerRight);
    Write(key, m_AnalyzerDetails);
    Write(key, m_AnalyzerCamera);
    Write(key, m_ReporterLeft);
    Write(key, m_ReporterRight);
    Write(key, m_ReporterTemplates);
    // Written to the program key itself, where LoadFromKey looks for it.
    WriteRegistryDword(key, u"EventsViewMode", static_cast<DWORD>(m_EventsViewMode));
    return true;
}
