// The Search Editor over event kinds of the test's own (as the readers'
// cache would give them) and a profile store of the test's own: its lists,
// descriptions, profile buttons and what Search Now completes.
#include <search/SearchListManager.h>
#include <search/ui/SaveSearchDialogs.h>
#include <search/ui/SearchEditorDlg.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <interfaces/TavexAnnotationEvents.h>
#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>
#include <platform/testing/FakeCom.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSizeGrip>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tavex::search::ui;

namespace {

// Runs the editor on two fake event kinds, web pages and keystrokes, that the search host hands
// out as readers in that order, so they are rows 0 and 1 of the kinds list. Each fake records how
// it was bound and asked, and its criteria are a few bytes whose value tells where they came from.
// Run starts the editor with a modal hook that plays the test's steps while the window is open and
// cancels it if they didn't close it. Results are then read from the fakes, the editor's query,
// the profile store and the project. The store, the readers and the hook are shared state that
// TearDown resets.
const GUID kWebId = tavex::com::GuidLiteral("{5E000000-0000-0000-0000-000000000001}");
const GUID kKeysId = tavex::com::GuidLiteral("{5E000000-0000-0000-0000-000000000002}");
const CString kMine(u"{44444444-0000-0000-0000-000000000001}");
const CString kSaved(u"{44444444-0000-0000-0000-0000000000A1}");

// One event kind: its name, a criteria string that quotes it, and the bytes
// it keeps; set-up dialogs answer as told.
class KindStream : public tavex::testing::FakeCounted<ITavexSearchableStream>
{
public:
    // The name is kept as a pointer, not copied, so it must outlive the stream; the tests pass
    // string literals.
    KindStream(const GUID& id, const char16_t* name) : m_id(id), m_name(name) {}
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        // All three interfaces get the same pointer, and the caller gets a reference of its own to
        // release.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ITavexEventStream) ||
            iid == __uuidof(ITavexSearchableStream)) {
            *out = static_cast<ITavexSearchableStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    FAKE_NOTIMPL(EnumEvents, IEnumTavexEvent**)
    FAKE_NOTIMPL(GetEventCount, ULONG*)
    STDMETHOD(GetEventStreamID)(GUID* id) override
    {
        *id = m_id;
        return S_OK;
    }
    STDMETHOD(SetRecording)(ITavexRecording* recording) override
    {
        // Binding and unbinding are recorded under different names, so a test can compare the
        // whole sequence, including the nulls that let go.
        calls.push_back(recording ? "SetRecording" : "SetRecording(null)");
        return S_OK;
    }
    STDMETHOD(SetProject)(ITavexProject* project) override
    {
        calls.push_back(project ? "SetProject" : "SetProject(null)");
        return S_OK;
    }
    FAKE_NOTIMPL(ReadEventFile, BSTR)
    STDMETHOD(GetStreamName)(ULONG, BSTR* name) override
    {
        *name = SysAllocString(m_name);
        return S_OK;
    }
    FAKE_NOTIMPL(SetTempDirectory, BSTR)
    FAKE_NOTIMPL(SetStartTime, VARIANT, VARIANT)
    STDMETHOD(ShowSearchSetupDialog)(ULONG, VARIANT parent) override
    {
        // Only the type of the parent is kept. VT_I8 is a 64-bit integer, the form in which the
        // tests expect the editor's window to arrive.
        parents.push_back(parent.vt);
        // Accepting leaves 7, which differs from the 1 a stream starts with and the 5 of the saved
        // profile, so the change can be noticed.
        if (setupResult == S_OK)
            bytes = {7};
        return setupResult;
    }
    STDMETHOD(SetSearchCriteria)(SAFEARRAY* criteria) override
    {
        // Null criteria leave the stream with no bytes. Otherwise the element count serves as the
        // byte count, which holds for a one-dimensional array of bytes like those the tests make.
        bytes.clear();
        if (criteria) {
            void* data = nullptr;
            SafeArrayAccessData(criteria, &data);
            bytes.assign(static_cast<unsigned char*>(data),
                         static_cast<unsigned char*>(data) + criteria->rgsabound[0].cElements);
            SafeArrayUnaccessData(criteria);
        }
        return S_OK;
    }
    FAKE_NOTIMPL(SetDefaultCriteria)
    STDMETHOD(GetSearchCriteria)(SAFEARRAY** out) override
    {
        *out = nullptr;
        // The output is already null at this point, so a failing call leaves the caller nothing to
        // destroy.
        if (failCriteria)
            return E_FAIL;
        *out = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
        // A new array on every call, owned by the caller. Access and unaccess have to stay paired,
        // as a locked array can't be destroyed.
        void* data = nullptr;
        SafeArrayAccessData(*out, &data);
        std::copy(bytes.begin(), bytes.end(), static_cast<unsigned char*>(data));
        SafeArrayUnaccessData(*out);
        return S_OK;
    }
    FAKE_NOTIMPL(RunSearch, IEnumTavexEvent**, ULONG*)
    STDMETHOD(GetSearchCriteriaString)(ULONG, BSTR* text) override
    {
        *text = SysAllocString((std::u16string(u"Any ") + m_name + u" at all").c_str());
        return S_OK;
    }
    FAKE_NOTIMPL(SetSearchTimeRange, VARIANT_BOOL, VARIANT, VARIANT)
    FAKE_NOTIMPL(SetSearchApplications, VARIANT_BOOL, VARIANT)
    FAKE_NOTIMPL(GetItemAttributeCount, int*)
    FAKE_NOTIMPL(GetItemAttributeName, ULONG, int, BSTR*)
    FAKE_NOTIMPL(SetItemAttributeDisplayColID, int, int)

    std::vector<std::string> calls;
    std::vector<VARTYPE> parents;
    std::vector<unsigned char> bytes{1};
    HRESULT setupResult = S_OK;
    bool failCriteria = false;

private:
    GUID m_id;
    const char16_t* m_name;
};

using Steps = std::map<UINT, std::function<void(CDialog&)>>;

class SearchEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSearchListManager::DeleteInstance();
        // The fixture keeps one reference to each stream until TearDown, so the tests can still
        // read calls and bytes after an editor has let go of its own.
        web = new KindStream(kWebId, u"Web Page Changes");
        keys = new KindStream(kKeysId, u"Keystrokes");
        // Each CComPtr adds a reference, so clearing the editor's list doesn't end the fixture's
        // streams. The lambda uses the fixture, which is why TearDown empties readers before
        // releasing them.
        GetSearchHost().readers = [this](EventReaderList& out) {
            out = {CComPtr<ITavexSearchableStream>(web), CComPtr<ITavexSearchableStream>(keys)};
            return true;
        };
        m_previousBox = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        tavex::SetMessageBoxHandler(m_previousBox);
        GetSearchHost().readers = nullptr;
        CSearchListManager::DeleteInstance();
        web->Release();
        keys->Release();
    }
    // A profile in My Profiles with the web kind active.
    void SaveProfile()
    {
        // The group takes row 0 of the profile list and the profile row 1. An editor whose query
        // carries kSaved opens on it, with the web kind checked and the criteria byte 5.
        CSearchListManager& store = CSearchListManager::Instance();
        ASSERT_TRUE(store.AddGroup(kMine, CString(u"My Profiles")));
        auto* profile = new CQueryArray;
        profile->SetName(CString(u"Pages"));
        profile->SetIdentity(kSaved);
        profile->AddCriteria(kWebId);
        profile->SetCriteriaActive(kWebId, true);
        SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 1);
        static_cast<unsigned char*>(bytes->pvData)[0] = 5;
        profile->SetCriteriaData(kWebId, bytes, false);
        ASSERT_TRUE(store.AddQueryToGroup(profile, kMine));
    }
    int Run(CSearchEditorDlg& editor, Steps steps)
    {
        // The steps are copied into the hook, but what they capture by reference belongs to the
        // test. The editor is the caller's, so its query can be read after the run.
        CDialog::SetModalHook([steps](CDialog* d) {
            const auto it = steps.find(d->GetTemplateId());
            if (it != steps.end())
                it->second(*d);
            if (d->GetWidget() && d->GetWidget()->isVisible())
                d->EndDialog(IDCANCEL);
        });
        return static_cast<int>(editor.DoModal());
    }
    // Unchecked, so it is only for steps under IDD_SEARCH_EDITOR and not for a dialog the editor
    // opens.
    static CSearchEditorDlg& Ed(CDialog& d) { return static_cast<CSearchEditorDlg&>(d); }
    static void Click(CDialog& d, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(id));
        ASSERT_NE(button, nullptr);
        button->click();
        QCoreApplication::processEvents();
    }
    // A click on the link of the description row, as the list sends it.
    static void PostMessageToSelf(CDialog& d, int row)
    {
        auto& list = Ed(d).GetDescriptions();
        // Sent, not queued: the editor has handled the link when this returns. The row goes in the
        // first parameter and that row's own value in the second.
        d.SendMessage(QVXCtrl::CompositionHyperlinkClickMessage(), static_cast<WPARAM>(row),
                      static_cast<LPARAM>(list.GetItem(row)->m_value));
        QCoreApplication::processEvents();
    }
    static bool Enabled(CDialog& d, int id) { return d.GetDlgItemWidget(id)->isEnabled(); }
    static QStringList Descriptions(CDialog& d)
    {
        QStringList out;
        auto& list = Ed(d).GetDescriptions();
        // The texts keep their #h marks, which enclose the part shown as a link, so the expected
        // strings have to contain them.
        for (int i = 0; i < list.GetCount(); ++i)
            out << list.GetItem(i)->m_text.toQString();
        return out;
    }
    static void Shot(CDialog& d, const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
        QDir().mkpath(dir);
        d.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    KindStream* web = nullptr;
    KindStream* keys = nullptr;
    std::vector<QString> boxes;

private:
    tavex::MessageBoxHandler m_previousBox;
};

} // namespace

TEST_F(SearchEditorTest, KindsListTheReadersAndTheirDescriptionsFollowTheChecks)
{
    CSearchEditorDlg editor(GUID_NULL);
    // The query alone decides which kinds are checked on opening; there is no profile to take them
    // from.
    editor.GetQuery().AddCriteria(kKeysId);
    editor.GetQuery().SetCriteriaActive(kKeysId, true);
    Run(editor, {{IDD_SEARCH_EDITOR, [](CDialog& d) {
                      CCheckListCtrl& kinds = Ed(d).GetKinds();
                      ASSERT_EQ(kinds.GetItemCount(), 2);
                      EXPECT_EQ(kinds.GetItemText(0, 0), CString(u"Web Page Changes"));
                      EXPECT_FALSE(kinds.GetCheck(0));
                      EXPECT_TRUE(kinds.GetCheck(1));
                      // No profiles: nothing was loaded into the descriptions.
                      EXPECT_TRUE(Descriptions(d).isEmpty());
                      // Checking the first kind adds its description, the stream
                      // name as its link; unchecking takes it away again.
                      kinds.SetCheck(0, TRUE);
                      QCoreApplication::processEvents();
                      // Only the web kind is listed although Keystrokes is checked as well:
                      // opening loaded no descriptions, and a later check adds just its own.
                      EXPECT_EQ(Descriptions(d), (QStringList{"Any #hWeb Page Changes#h at all"}));
                      kinds.SetCheck(0, FALSE);
                      EXPECT_TRUE(Descriptions(d).isEmpty());
                      // "No tasks available" without a recording: no task scope.
                      EXPECT_FALSE(Enabled(d, IDC_EDITOR_TASK));
                      EXPECT_FALSE(Enabled(d, IDC_EDITOR_TASKS));
                      Shot(d, QStringLiteral("search_editor"));
                  }}});
}

TEST_F(SearchEditorTest, AProfileLoadsItsKindsAndSaveFollowsItsChanges)
{
    SaveProfile();
    CSearchEditorDlg editor(GUID_NULL);
    editor.GetQuery().SetIdentity(kSaved);
    Run(editor,
        {{IDD_SEARCH_EDITOR, [this](CDialog& d) {
              CSearchEditorDlg& e = Ed(d);
              EXPECT_EQ(e.GetProfiles().GetCurSel(), 1); // the profile's row, under its group
              ASSERT_EQ(e.GetKinds().GetItemCount(), 2);
              EXPECT_TRUE(e.GetKinds().GetCheck(0));
              EXPECT_FALSE(e.GetKinds().GetCheck(1));
              ASSERT_EQ(Descriptions(d).size(), 2); // the application scope first
              EXPECT_EQ(Descriptions(d)[1], QStringLiteral("Any #hWeb Page Changes#h at all"));
              EXPECT_TRUE(Enabled(d, IDC_EDITOR_SET_DEFAULT));
              EXPECT_FALSE(Enabled(d, IDC_EDITOR_SAVE)); // unchanged
              // A link runs the kind's dialog on this window, its criteria taken.
              PostMessageToSelf(d, 1);
              // One entry means the set-up dialog ran once, for the link in row 1. Row 0 is the
              // application scope, which belongs to no stream.
              EXPECT_EQ(web->parents, std::vector<VARTYPE>{VT_I8});
              SAFEARRAY* stored = nullptr;
              ASSERT_TRUE(e.GetQuery().GetCriteriaData(kWebId, &stored, false));
              EXPECT_EQ(stored->rgsabound[0].cElements, 1u);
              // The set-up dialog turned the byte 5 into 7, so the query now differs from the
              // stored profile. Saving makes them equal again and the button goes off.
              EXPECT_TRUE(Enabled(d, IDC_EDITOR_SAVE));
              Click(d, IDC_EDITOR_SAVE);
              EXPECT_FALSE(Enabled(d, IDC_EDITOR_SAVE));
              Click(d, IDC_EDITOR_SET_DEFAULT);
              EXPECT_TRUE(CSearchListManager::Instance().IsDefaultQuery(kSaved));
              // Clear leaves nothing active: Save As and Search Now refuse.
              Click(d, IDC_EDITOR_CLEAR);
              // Clear also gives up the selected profile, so neither of the next two clicks has
              // anything to work on. Both refusals leave the editor open, and Run closes it in the
              // end.
              EXPECT_EQ(e.GetProfiles().GetCurSel(), -1);
              Click(d, IDC_EDITOR_SAVE_AS);
              Click(d, IDOK);
              EXPECT_EQ(boxes,
                        (std::vector<QString>{"At least one item must be selected in order to save the search profile.",
                                              "Please select at least one item to search for."}));
          }}});
}

TEST_F(SearchEditorTest, SearchNowStoresEveryKindsCriteriaAndKeepsTheIdentityOfAnUnchangedProfile)
{
    SaveProfile();
    keys->failCriteria = true; // skipped, the others still stored
    // The project manager has to exist before the search, because the finished query is read back
    // from it below. The test destroys it at the end, as TearDown doesn't.
    CManagerProject::GetInstance();
    CSearchEditorDlg editor(GUID_NULL);
    editor.GetQuery().SetIdentity(kSaved);
    ASSERT_EQ(Run(editor, {{IDD_SEARCH_EDITOR, [](CDialog& d) { Click(d, IDOK); }}}), IDOK);
    EXPECT_EQ(web->bytes, std::vector<unsigned char>{5}); // the profile's criteria went to the kind
    EXPECT_EQ(editor.GetQuery().GetIdentity(), kSaved);
    // A completed search leaves its query in two places, the store's last run and the project, and
    // both are compared with the editor's.
    EXPECT_TRUE(CSearchListManager::Instance().GetLastRunQuery()->IsEqual(editor.GetQuery(), true));
    EXPECT_TRUE(CManagerProject::GetInstance()->GetSearchQuery().IsEqual(editor.GetQuery(), false));

    // Another scope is another search: a new identity.
    CSearchEditorDlg changed(GUID_NULL);
    changed.GetQuery().SetIdentity(kSaved);
    ASSERT_EQ(Run(changed, {{IDD_SEARCH_EDITOR,
                             [](CDialog& d) {
                                 // Only the scope changes, not a single criterion, and that is
                                 // enough for the query to stop counting as the saved profile.
                                 Click(d, IDC_EDITOR_SELECTION);
                                 Click(d, IDOK);
                             }}}),
              IDOK);
    EXPECT_NE(changed.GetQuery().GetIdentity(), kSaved);
    EXPECT_EQ(changed.GetQuery().GetTimeParam().GetScope(), 1);
    CManagerProject::DestroyInstance();
}

TEST(SearchEditorPlacement, AStoredRectangleOnALostMonitorComesBackToTheNearestWorkArea)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize minimum(300, 200);
    // Starts 2000 pixels past the right edge of the work area. The size fits, so it is kept at 320
    // by 240, and the rectangle is centred.
    const QRect lost = CSearchEditorDlg::PlaceOnScreen(QRect(work.right() + 2000, 100, 320, 240), minimum);
    EXPECT_TRUE(work.contains(lost));
    EXPECT_EQ(lost.center(), work.center());
    EXPECT_EQ(lost.size(), QSize(320, 240));
    // Too small: held to the minimum; on screen: left where it was.
    const QRect small = CSearchEditorDlg::PlaceOnScreen(QRect(work.left() + 10, work.top() + 10, 50, 50), minimum);
    EXPECT_EQ(small, QRect(work.left() + 10, work.top() + 10, 300, 200));
}

TEST_F(SearchEditorTest, AKindTheRecordingDidNotCaptureSaysSoAndIsBoundOnlyWhileOpen)
{
    const GUID id = tavex::com::GuidLiteral("{5E000000-0000-0000-0000-0000000000F1}");
    CManagerProject* project = CManagerProject::GetInstance();
    CComPtr<CTavexStudy> study;
    // Attach takes over the reference that new gave without adding another, so the pointer's
    // release is the last one the test owes.
    study.Attach(new CTavexStudy());
    auto recording = std::make_shared<QVXSorvaSession>(nullptr);
    recording->SetGUID(id);
    // The recording captured keystrokes, its own stream standing for the reader.
    auto* captured = new KindStream(kKeysId, u"Keystrokes");
    recording->AddStream(captured);
    study->AddSession(recording, false);
    // Drops whatever was called while the recording was put together, so that the empty list
    // checked at the end speaks for the editor alone.
    captured->calls.clear();
    project->AppendStudy(study);

    CSearchEditorDlg editor(id);
    editor.GetQuery().AddCriteria(kWebId);
    editor.GetQuery().SetCriteriaActive(kWebId, true);
    // With no profiles the editor loads nothing; a group click loads the query as it is.
    Run(editor, {{IDD_SEARCH_EDITOR, [&](CDialog& d) {
                      EXPECT_EQ(web->calls, (std::vector<std::string>{"SetProject", "SetRecording"}));
                      EXPECT_TRUE(keys->calls.empty()) << "the recording's own stream takes its place";
                      ASSERT_EQ(Ed(d).GetStreams().size(), 2u);
                      // Compared by address: row 1 is the recording's own object, not merely
                      // another stream with the same id.
                      EXPECT_EQ(Ed(d).GetStreams()[1].p, static_cast<ITavexSearchableStream*>(captured));
                      // The kind is already checked from the query, so it has to be unchecked
                      // first; only a change of the check adds a description.
                      Ed(d).GetKinds().SetCheck(0, FALSE);
                      Ed(d).GetKinds().SetCheck(0, TRUE);
                      EXPECT_EQ(Descriptions(d), (QStringList{"No #hweb page changes#h captured in this recording"}));
                      Shot(d, QStringLiteral("search_editor_uncaptured"));
                  }}});
    // The bindings are undone in reverse, recording before project, and only for the reader. The
    // recording's own stream was never bound by the editor, so it must not be unbound either.
    EXPECT_EQ(web->calls,
              (std::vector<std::string>{"SetProject", "SetRecording", "SetRecording(null)", "SetProject(null)"}));
    EXPECT_TRUE(captured->calls.empty());
    recording.reset();
    study->Close();
    CManagerProject::DestroyInstance();
    // Gives back the reference from new. It comes last because calls is read above, while the
    // stream is certain to exist.
    captured->Release();
}

TEST_F(SearchEditorTest, TheWindowOpensWhereItWasLeftAndComesBackFromALostMonitor)
{
    QRect shown;
    const auto remember = [&](CDialog& d) { shown = d.GetWidget()->frameGeometry(); };
    {
        // The inner scope ends the first editor before the second is made, so the position can
        // pass between them only by way of what was stored.
        CSearchEditorDlg first(GUID_NULL);
        Run(first, {{IDD_SEARCH_EDITOR, [&](CDialog& d) {
                         // An offset of 7 and 9 moves the window off its opening place; otherwise
                         // a second editor that ignored the stored position would pass too.
                         d.GetWidget()->move(d.GetWidget()->pos() + QPoint(7, 9));
                         QCoreApplication::processEvents();
                         remember(d);
                     }}});
    }
    QRect again;
    {
        CSearchEditorDlg second(GUID_NULL);
        Run(second, {{IDD_SEARCH_EDITOR, [&](CDialog& d) { again = d.GetWidget()->frameGeometry(); }}});
    }
    EXPECT_EQ(again, shown);
    // A rectangle left far to the right of every screen.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings\\Filter", 0,
                              nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Both edges move by the same rule, so the width survives: for a width of 500 they would be
    // 20000 and 20500. Top and bottom stay as the last editor stored them.
    const DWORD left = 20000, right = 20000 + static_cast<DWORD>(shown.width());
    RegSetValueExW(key, u"SearchDlgPosLeft", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&left), sizeof left);
    RegSetValueExW(key, u"SearchDlgPosRight", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&right), sizeof right);
    RegCloseKey(key);
    CSearchEditorDlg third(GUID_NULL);
    Run(third, {{IDD_SEARCH_EDITOR, [&](CDialog& d) { again = d.GetWidget()->frameGeometry(); }}});
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(again.topLeft()));
}

TEST_F(SearchEditorTest, SizingMovesTheButtonsAndGrowsTheListsButNeverBelowTheTemplate)
{
    SaveProfile();
    CSearchEditorDlg editor(GUID_NULL);
    editor.GetQuery().SetIdentity(kSaved);
    Run(editor,
        {{IDD_SEARCH_EDITOR, [](CDialog& d) {
              QWidget* window = d.GetWidget();
              // The size the window opens with is also the smallest it may have, so it serves as
              // the base for growing and as the limit for shrinking.
              const QSize least = window->size();
              const auto place = [&](int id) { return d.GetDlgItemWidget(id)->geometry(); };
              std::map<int, QRect> before;
              for (int id : {IDOK, IDCANCEL, 57670, IDC_EDITOR_PROFILES, IDC_EDITOR_SET_DEFAULT, IDC_EDITOR_SAVE,
                             IDC_EDITOR_DETAILS_GROUP, IDC_EDITOR_KINDS, IDC_EDITOR_DESCRIPTIONS, IDC_EDITOR_CLEAR,
                             IDC_EDITOR_SCOPE_GROUP, IDC_EDITOR_TASKS})
                  before[id] = place(id);
              const QStringList descriptions = Descriptions(d);
              window->resize(least + QSize(120, 80));
              QCoreApplication::processEvents();
              // If the window hadn't taken the new size, none of the differences of 120 and 80
              // below would mean anything, so the step stops here.
              ASSERT_EQ(window->size(), least + QSize(120, 80));
              // Bottom-right buttons keep their margins.
              for (int id : {IDOK, IDCANCEL, 57670, IDC_EDITOR_CLEAR})
                  EXPECT_EQ(place(id), before[id].translated(120, 80)) << id;
              // The profile buttons go down with the group; the list fills it.
              EXPECT_EQ(place(IDC_EDITOR_SET_DEFAULT), before[IDC_EDITOR_SET_DEFAULT].translated(0, 80));
              EXPECT_EQ(place(IDC_EDITOR_SAVE), before[IDC_EDITOR_SAVE].translated(0, 80));
              EXPECT_EQ(place(IDC_EDITOR_PROFILES).size(), before[IDC_EDITOR_PROFILES].size() + QSize(0, 80));
              // The details widen to the right margin; only the descriptions grow down.
              EXPECT_EQ(place(IDC_EDITOR_DETAILS_GROUP).size(),
                        before[IDC_EDITOR_DETAILS_GROUP].size() + QSize(120, 80));
              EXPECT_EQ(place(IDC_EDITOR_SCOPE_GROUP).width(), before[IDC_EDITOR_SCOPE_GROUP].width() + 120);
              // The kinds list only widens. The extra 80 pixels of height go to the descriptions
              // beneath it, so the two don't overlap.
              EXPECT_EQ(place(IDC_EDITOR_KINDS).size(), before[IDC_EDITOR_KINDS].size() + QSize(120, 0));
              EXPECT_EQ(place(IDC_EDITOR_DESCRIPTIONS).size(), before[IDC_EDITOR_DESCRIPTIONS].size() + QSize(120, 80));
              EXPECT_EQ(place(IDC_EDITOR_TASKS), before[IDC_EDITOR_TASKS]);
              // Loaded again for the new width: the same descriptions.
              EXPECT_EQ(Descriptions(d), descriptions);
              auto* grip = window->findChild<QSizeGrip*>();
              ASSERT_NE(grip, nullptr);
              EXPECT_TRUE(grip->isVisible());
              EXPECT_EQ(grip->geometry().bottomRight(), window->rect().bottomRight());
              Shot(d, QStringLiteral("search_editor_sized"));
              // Asks for 100 pixels less than the minimum each way and must end at the minimum,
              // with the controls exactly where they began: growing and shrinking leaves no drift.
              window->resize(least - QSize(100, 100));
              QCoreApplication::processEvents();
              EXPECT_EQ(window->size(), least);
              for (int id : {IDOK, IDC_EDITOR_DESCRIPTIONS})
                  EXPECT_EQ(place(id), before[id]) << id;
          }}});
}

TEST_F(SearchEditorTest, EnterInTheDescriptionsFollowsTheSelectedLinkAndElsewhereSearches)
{
    SaveProfile();
    CSearchEditorDlg editor(GUID_NULL);
    editor.GetQuery().SetIdentity(kSaved);
    const int result = Run(editor, {{IDD_SEARCH_EDITOR, [this](CDialog& d) {
                                         // A widget gets the keyboard focus only in the active
                                         // window, so without this the key presses might not be
                                         // handled as typed ones.
                                         QApplication::setActiveWindow(d.GetWidget());
                                         auto& list = Ed(d).GetDescriptions();
                                         ASSERT_EQ(list.GetCount(), 2);
                                         list.SetCurSel(1);
                                         list.GetWidget()->setFocus();
                                         QTest::keyClick(list.GetWidget(), Qt::Key_Return);
                                         QCoreApplication::processEvents();
                                         EXPECT_EQ(web->parents, std::vector<VARTYPE>{VT_I8});
                                         // Return in the descriptions must not reach the default
                                         // button as well. The check is an ASSERT because the next
                                         // key needs an open window.
                                         ASSERT_TRUE(d.GetWidget()->isVisible());
                                         Ed(d).GetKinds().GetWidget()->setFocus();
                                         QTest::keyClick(Ed(d).GetKinds().GetWidget(), Qt::Key_Return);
                                     }}});
    // The hook would end an open editor with IDCANCEL, so IDOK can only come from the Return
    // pressed in the kinds list.
    EXPECT_EQ(result, IDOK);
}

TEST_F(SearchEditorTest, TheDescriptionsHaveTheirPicturesWithWhiteShowingThrough)
{
    CSearchEditorDlg editor(GUID_NULL);
    Run(editor, {{IDD_SEARCH_EDITOR, [](CDialog& d) {
                      auto& list = Ed(d).GetDescriptions();
                      // Without this the loop below would pass on an empty set of pictures, having
                      // checked none.
                      ASSERT_FALSE(list.Images().empty());
                      EXPECT_EQ(list.ImageSize(), QSize(13, 13));
                      // The corner of every picture is white in the strip.
                      for (const QImage& image : list.Images())
                          EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
                  }}});
}

TEST_F(SearchEditorTest, SavingAProfileTheStoreNoLongerHoldsSaysSo)
{
    SaveProfile();
    CSearchEditorDlg editor(GUID_NULL);
    editor.GetQuery().SetIdentity(kSaved);
    Run(editor, {{IDD_SEARCH_EDITOR, [this](CDialog& d) {
                      // The profile's byte 5 becomes 7 through the web kind's link, and the store
                      // is changed only after that, so the button is still on when the profile
                      // disappears.
                      PostMessageToSelf(d, 1); // a change: Save is offered
                      ASSERT_TRUE(Enabled(d, IDC_EDITOR_SAVE));
                      // Another window of the program takes the profile away.
                      ASSERT_TRUE(CSearchListManager::Instance().DeleteQuery(kSaved));
                      Click(d, IDC_EDITOR_SAVE);
                      EXPECT_EQ(boxes, std::vector<QString>{"Failed to overwrite the search profile."});
                      // The refused save must not put the deleted profile back under its old
                      // identity.
                      EXPECT_EQ(CSearchListManager::Instance().FindQueryByID(kSaved), nullptr);
                  }}});
}

TEST_F(SearchEditorTest, AKindRowThatCannotBeAddedEndsTheOpeningUnfilled)
{
    SaveProfile();
    // With room for one row, Web Page Changes goes in at index 0 and Keystrokes fails at index 1.
    // The limit is static and holds for every editor, so it is lifted again with -1 right after
    // the run.
    CSearchEditorDlg::LimitKindRows(1);
    CSearchEditorDlg editor(GUID_NULL);
    editor.GetQuery().SetIdentity(kSaved);
    bool open = false;
    Run(editor, {{IDD_SEARCH_EDITOR, [&](CDialog& d) {
                      open = d.GetWidget()->isVisible();
                      EXPECT_TRUE(Descriptions(d).isEmpty());
                      // The query names a saved profile that would normally be selected at row 1;
                      // no selection shows that filling stopped before the profiles were applied.
                      EXPECT_EQ(Ed(d).GetProfiles().GetCurSel(), -1);
                      Shot(d, QStringLiteral("search_editor_unfilled"));
                  }}});
    CSearchEditorDlg::LimitKindRows(-1);
    // The failure is reported but doesn't close the window. Two boxes come in order, first the row
    // that failed, its text ending in a line break, then the general message.
    EXPECT_TRUE(open);
    EXPECT_EQ(boxes, (std::vector<QString>{"Failed to add index 1 to the criteria list\n",
                                           "Error initializing search profile criteria."}));
}
