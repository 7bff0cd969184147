// The parameter classes of a search query: the common fields with their
// defaults and stored forms, and the kinds that older stored queries hold
// (one per event kind), which turn their values into the criteria blob of
// their stream. The program and the reader plug-ins share these classes; the
// plug-ins derive their criteria objects from the reader kinds.
// Tests: search/tests/test_query_params.cpp.
#pragma once

#include <platform/com/Guid.h>
#include <platform/com/SafeArray.h>
#include <platform/win/Archive.h>
#include <platform/win/CString.h>
#include <platform/win/Registry.h>

#include <vector>

class QWidget;

// Query types of the parameter kinds; the type names the kind's registry
// sub-key and its archive record.
constexpr DWORD kQueryTypeWebPage = 1;
constexpr DWORD kQueryTypeActiveAcc = 2;
constexpr DWORD kQueryTypeMouse = 3;
constexpr DWORD kQueryTypeKeyb = 4;
constexpr DWORD kQueryTypeText = 5;
constexpr DWORD kQueryTypeMarker = 6;
constexpr DWORD kQueryTypeSegment = 7;
constexpr DWORD kQueryTypeTime = 8;
constexpr DWORD kQueryTypeApp = 9;
constexpr DWORD kQueryTypeChat = 10;
constexpr DWORD kQueryTypeInstrTxt = 11;

// The "unbounded" end of a sensitivity range.
constexpr DWORD kSensitivityUnbounded = 0x7EFFFFFF;

// "QD_WEBPAGE_CHANGE" ... "QD_INSTR_TXT"; empty for another type.
LPCWSTR QueryParamName(DWORD queryType);

class CQueryParamBase
{
public:
    explicit CQueryParamBase(DWORD queryType);
    CQueryParamBase(const CQueryParamBase&) = default;
    CQueryParamBase& operator=(const CQueryParamBase&) = default;
    virtual ~CQueryParamBase() = default;

    // The one-line sentence: replaces out, or with append adds a blank and
    // the sentence; with markup the link words stand between "#h" marks.
    // The base has no sentence: false, out untouched.
    virtual bool Describe(CString& out, bool markup, bool append) const;
    // The kind's set-up dialog; -1 when it has none.
    virtual int ShowSetupDialog(const GUID& recording, QWidget* parent);
    // Not active, empty text, case-insensitive, substrings allowed, all
    // events, no recording; the type and name stay.
    virtual void SetDefaults();
    virtual void SetAllowAll(bool allowAll) { m_allowAll = allowAll; }
    virtual bool IsAllowAll() const { return m_allowAll; }
    // Whether the parameter can be searched; with showMessage a failed rule
    // is shown in a warning box. The base always validates.
    virtual bool Validate(bool showMessage) const;
    // The base archive form: type, active, text, case, substring, all.
    virtual bool LoadFromArchive(CArchive& ar);
    // Opens the sub-key named after the type under queryData and reads the
    // base values there.
    virtual bool LoadFromRegistry(HKEY queryData);
    virtual bool SaveToArchive(CArchive& ar) const;
    // Writes the base values into key itself.
    virtual bool SaveToRegistry(HKEY key) const;
    // An active parameter adds -3 and -2 (each once); without append the
    // list is emptied first. Inactive: nothing, false.
    virtual bool AddResultColumns(std::vector<int>& columns, bool append) const;
    virtual void SetRecordingID(const GUID& recording) { m_recordingId = recording; }

    DWORD GetQueryType() const { return m_queryType; }
    const CString& GetName() const { return m_name; }
    const GUID& GetRecordingID() const { return m_recordingId; }

    // Type, active, text (with case), the three flags and the name; not the
    // recording.
    bool operator==(const CQueryParamBase& other) const;

    DWORD m_queryType;
    bool m_active = false;
    CString m_name;
    CString m_searchText;
    bool m_caseSensitive = false;
    bool m_allowSubstring = true;
    bool m_allowAll = true;
    GUID m_recordingId{};

protected:
    // The base values from the parameter's own key, in order; false at the
    // first one missing or of another type, what was read before kept.
    bool LoadBaseValues(HKEY own);
    // Opens the own sub-key and reads the base values there.
    bool OpenAndLoadBase(HKEY queryData, CRegKey& own);
    // The base archive form after its type word.
    bool LoadArchiveAfterType(CArchive& ar);
};

// A one-dimensional VT_UI1 array holding bytes; null when it cannot be made.
SAFEARRAY* CreateCriteriaArray(const std::vector<BYTE>& bytes);

// The reader kinds: each turns its values into its stream's criteria blob.
class CQueryParamReaderKind : public CQueryParamBase
{
public:
    using CQueryParamBase::CQueryParamBase;
    // A new one-dimensional VT_UI1 array (lower bound 0) owned by the
    // caller; null when it cannot be made.
    virtual SAFEARRAY* BuildCriteria() const = 0;
};

class CQueryParamWebPageReader : public CQueryParamReaderKind
{
public:
    CQueryParamWebPageReader() : CQueryParamReaderKind(kQueryTypeWebPage) {}
    bool operator==(const CQueryParamWebPageReader& other) const;
    void SetDefaults() override;
    bool LoadFromArchive(CArchive& ar) override;
    bool LoadFromRegistry(HKEY queryData) override;
    SAFEARRAY* BuildCriteria() const override;

    // 1 page title, 2 URL.
    DWORD m_searchField = 3;
};

class CQueryParamActiveAccReader : public CQueryParamReaderKind
{
public:
    CQueryParamActiveAccReader() : CQueryParamReaderKind(kQueryTypeActiveAcc) {}
    // As construction: 0 to 0x7EFFFFFF, search type 3.
    void SetDefaults() override;
    bool operator==(const CQueryParamActiveAccReader& other) const;
    bool LoadFromArchive(CArchive& ar) override;
    bool LoadFromRegistry(HKEY queryData) override;
    SAFEARRAY* BuildCriteria() const override;

    DWORD m_minSensitivity = 0;
    DWORD m_maxSensitivity = kSensitivityUnbounded;
    DWORD m_searchType = 3;
};

class CQueryParamMouseReader : public CQueryParamReaderKind
{
public:
    CQueryParamMouseReader() : CQueryParamReaderKind(kQueryTypeMouse) {}
    bool operator==(const CQueryParamMouseReader& other) const;
    void SetDefaults() override;
    bool LoadFromArchive(CArchive& ar) override;
    bool LoadFromRegistry(HKEY queryData) override;
    SAFEARRAY* BuildCriteria() const override;

    DWORD m_mouseButtons = 0;
    DWORD m_modifierKeys = 0;
};

class CQueryParamKeybReader : public CQueryParamReaderKind
{
public:
    CQueryParamKeybReader() : CQueryParamReaderKind(kQueryTypeKeyb) {}
    bool operator==(const CQueryParamKeybReader& other) const;
    void SetDefaults() override;
    bool LoadFromArchive(CArchive& ar) override;
    bool LoadFromRegistry(HKEY queryData) override;
    SAFEARRAY* BuildCriteria() const override;

    std::vector<DWORD> m_virtualKeys;
    DWORD m_modifierKeys = 0;
    DWORD m_minSensitivity = 0;
    DWORD m_maxSensitivity = kSensitivityUnbounded;
};

class CQueryParamTextReader : public CQueryParamReaderKind
{
public:
    CQueryParamTextReader() : CQueryParamReaderKind(kQueryTypeText) {}
    bool operator==(const CQueryParamTextReader& other) const;
    void SetDefaults() override;
    bool LoadFromArchive(CArchive& ar) override;
    bool LoadFromRegistry(HKEY queryData) override;
    SAFEARRAY* BuildCriteria() const override;

    DWORD m_sensitivity = 4;
};

// Search field bits of the marker parameter: 1 the name, 2 the notes.
constexpr DWORD kMarkerFieldName = 0x1;
constexpr DWORD kMarkerFieldNotes = 0x2;
constexpr DWORD kMarkerFieldChosen = 0x4;

class CQueryParamMarkerReader : public CQueryParamReaderKind
{
public:
    CQueryParamMarkerReader() : CQueryParamReaderKind(kQueryTypeMarker) {}
    bool operator==(const CQueryParamMarkerReader& other) const;
    void SetDefaults() override;
    bool LoadFromArchive(CArchive& ar) override;
    bool LoadFromRegistry(HKEY queryData) override;
    // The marker blob: type mask (bit t mod 32 per type), creation place,
    // text flags, all events, contents, the text, two empty text lists.
    SAFEARRAY* BuildCriteria() const override;

    std::vector<DWORD> m_markerTypes;
    DWORD m_searchField = 7;
    // 1 made in the program, 2 from the recording.
    DWORD m_creationPlace = 3;
};

// The older kinds without a criteria form: read, then dropped.
class CQueryParamSegment : public CQueryParamBase
{
public:
    CQueryParamSegment() : CQueryParamBase(kQueryTypeSegment) {}
    void SetDefaults() override;
    bool LoadFromArchive(CArchive& ar) override;
    bool LoadFromRegistry(HKEY queryData) override;

    // Bit 0 the segment name, bit 1 its notes.
    DWORD m_searchField = 7;
};

// The program's chat parameter of older queries; the chat plug-in's own
// criteria object is a class of its own.
class CQueryParamChat : public CQueryParamBase
{
public:
    CQueryParamChat() : CQueryParamBase(kQueryTypeChat) {}
    void SetDefaults() override;
    // A record of another type or a failed read resets the defaults and
    // still answers true.
    bool LoadFromArchive(CArchive& ar) override;
    bool LoadFromRegistry(HKEY queryData) override;

    // Bit 0 the chat with the participant, bit 1 with the observers.
    DWORD m_conversations = 3;
    // Bits: system, moderator, participant, all observers, specific observers.
    DWORD m_sources = 15;
};

class CQueryParamInstrTxt : public CQueryParamBase
{
public:
    CQueryParamInstrTxt() : CQueryParamBase(kQueryTypeInstrTxt) {}
    // As the chat parameter: failures reset the defaults and answer true.
    bool LoadFromArchive(CArchive& ar) override;
    bool LoadFromRegistry(HKEY queryData) override;
};
