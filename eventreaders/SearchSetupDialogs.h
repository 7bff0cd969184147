// The search set-up dialogs of the five record kinds: each edits a working
// copy of its kind's criteria object, writes every change back into it at
// once, shows the copy's sentence in static 1124 and closes with OK only
// when the copy validates. Templates: SearchDialogTemplates.cpp.
// Tests: tests/dialogs/test_search_setup_dialogs.cpp.
#pragma once

#include <eventreaders/CriteriaParams.h>

#include <controls/ListControls.h>
#include <platform/win/ui/Dialog.h>

#include <initializer_list>

class CTavexSearchableStream;

namespace tavex::eventreaders {
constexpr UINT IDD_SEARCH_ACTIVE_ACC = 1034;
constexpr UINT IDD_SEARCH_KEYBOARD = 1035;
constexpr UINT IDD_SEARCH_MOUSE = 1036;
constexpr UINT IDD_SEARCH_WEBPAGE = 1037;
constexpr UINT IDD_SEARCH_TEXT = 1038;
constexpr int IDC_SEARCH_SENTENCE = 1124;
constexpr int IDC_SEARCH_ALL = 1116;
constexpr int IDC_SEARCH_SPECIFIC = 1117;

// Registers the module's templates (English ones) once.
void RegisterSearchDialogTemplates();
// The sentence group, OK, Cancel and Help along the bottom of a set-up
// dialog template of the given size.
void AddSearchDialogFooter(std::vector<DialogItemTemplate>& items, short cx, short cy);
} // namespace tavex::eventreaders

// The shared cycle: fill, load, initialised, update step; OK stores and
// validates.
class CSearchSetupDlg : public CDialog
{
public:
    CSearchSetupDlg(UINT templateId, LANGID language, HWND parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;

    bool IsInitialised() const { return m_initialised; }

protected:
    virtual DWORD ExpectedQueryType() const = 0;
    virtual CQueryParamBase& WorkingCopy() = 0;
    virtual void FillLists() {}
    virtual void Load() = 0;
    virtual void Store() = 0;
    virtual void EnableControls(bool specific) = 0;
    // The controls whose changes run the update step.
    virtual bool IsUpdateCommand(int id, WORD code) const = 0;
    virtual bool IsUpdateList(int id) const
    {
        (void)id;
        return false;
    }
    // Select All / Clear All buttons: the list they act on and the check, or
    // 0 for no such button.
    virtual int SelectionListOf(int buttonId, bool* check) const
    {
        (void)buttonId;
        (void)check;
        return 0;
    }
    virtual void UpdateStep(bool forOK);

    // Helpers over the template's controls.
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    CString TextOf(int id) const;
    void SetTextOf(int id, const CString& text);
    void EnableIds(std::initializer_list<int> ids, bool enable);
    void ShowSentence();
    // The working copy in words; the kinds that need the study override it.
    virtual CString Sentence();
    // A check list of the template, set up with its column.
    void PrepareList(CCheckListCtrl& list, int id);
    void AddListItem(CCheckListCtrl& list, const CString& text, DWORD_PTR data);

    LANGID m_language;

private:
    void SetAllChecks(int listId, bool check);
    bool m_initialised = false;
};

class CSearchActiveAcc : public CSearchSetupDlg
{
public:
    CSearchActiveAcc(LANGID language, HWND parent);
    CActiveAccSearchParam m_param;

protected:
    DWORD ExpectedQueryType() const override { return kQueryTypeActiveAcc; }
    CQueryParamBase& WorkingCopy() override { return m_param; }
    void Load() override;
    void Store() override;
    void EnableControls(bool specific) override;
    bool IsUpdateCommand(int id, WORD code) const override;
};

class CSearchWebpage : public CSearchSetupDlg
{
public:
    CSearchWebpage(LANGID language, HWND parent);
    CWebPageSearchParam m_param;

protected:
    DWORD ExpectedQueryType() const override { return kQueryTypeWebPage; }
    CQueryParamBase& WorkingCopy() override { return m_param; }
    void Load() override;
    void Store() override;
    void EnableControls(bool specific) override;
    bool IsUpdateCommand(int id, WORD code) const override;
};

class CSearchText : public CSearchSetupDlg
{
public:
    CSearchText(LANGID language, HWND parent);
    CTextSearchParam m_param;

protected:
    DWORD ExpectedQueryType() const override { return kQueryTypeText; }
    CQueryParamBase& WorkingCopy() override { return m_param; }
    void Load() override;
    void Store() override;
    void EnableControls(bool) override {}
    bool IsUpdateCommand(int id, WORD code) const override;
    void UpdateStep(bool forOK) override;
    void OnOK() override;
};

class CSearchMouse : public CSearchSetupDlg
{
public:
    CSearchMouse(LANGID language, const CTavexSearchableStream* stream, HWND parent);
    CMouseSearchParam m_param;

protected:
    DWORD ExpectedQueryType() const override { return kQueryTypeMouse; }
    CQueryParamBase& WorkingCopy() override { return m_param; }
    void FillLists() override;
    void Load() override;
    void Store() override;
    void EnableControls(bool specific) override;
    bool IsUpdateCommand(int id, WORD code) const override;
    bool IsUpdateList(int id) const override { return id == 1111 || id == 1110; }

private:
    const CTavexSearchableStream* m_stream;
    CCheckListCtrl m_events{true, true, true, false};
    CCheckListCtrl m_modifiers{true, true, true, false};
};

class CSearchKeyboard : public CSearchSetupDlg
{
public:
    CSearchKeyboard(LANGID language, const CTavexSearchableStream* stream, HWND parent);
    CKeybSearchParam m_param;

protected:
    DWORD ExpectedQueryType() const override { return kQueryTypeKeyb; }
    CQueryParamBase& WorkingCopy() override { return m_param; }
    void FillLists() override;
    void Load() override;
    void Store() override;
    void EnableControls(bool specific) override;
    bool IsUpdateCommand(int id, WORD code) const override;
    bool IsUpdateList(int id) const override { return id == 1120 || id == 1110; }
    int SelectionListOf(int buttonId, bool* check) const override;

private:
    const CTavexSearchableStream* m_stream;
    CCheckListCtrl m_keys{true, true, true, false};
    CCheckListCtrl m_modifiers{true, true, true, false};
};
