// The search results over a generated recording bound by the real reader
// libraries: the Analyze frame's faces as a fake that records what the
// page and the graph ask of it, a page made before the recording opens (the
// recording maps its attribute columns through it), and queries of the
// readers' default criteria.
#pragma once

#include "../../../project/tests/InstalledReadersSupport.h"

#include <search/ui/FilterSearchView.h>

#include <project/SearchRecordings.h>
#include <project/TavexStudy.h>
#include <platform/win/AppProfile.h>
#include <search/QueryArray.h>
#include <search/SearchHost.h>
#include <search/SearchListManager.h>

#include <tools/capturegen/CaptureGen.h>
#include <tools/capturegen/SampleCaptures.h>

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <memory>
#include <vector>

namespace results_test {

namespace gen = tavex::capturegen;
using namespace project_test;

// Stands in for the frame behind three interfaces at once. Calls into the player are recorded in
// public fields for a test to check, while column lookups go on to the real page.
class FakeFrame : public IFilterSearchView, public IFilterSearchGraphView, public IResultTabPage
{
public:
    struct Shown {
        LONGLONG time;
        RECT rect;
        bool play;
    };
    void GetPlayerSelection(LONGLONG* start, LONGLONG* end) override
    {
        *start = 0;
        *end = 0;
    }
    void ShowHitInPlayer(const LONGLONG* time, const RECT* rect, int, bool play) override
    {
        // A null time is kept as -1, so it can be told from time 0; a null rectangle becomes all
        // zeros and looks like an empty one.
        shown.push_back({time ? *time : -1, rect ? *rect : RECT{}, play});
    }
    // Answers -1 until MakePage has set the page, and again after DestroyPage, so a recording that
    // needs its columns must be opened in between.
    int FindColumnIdByName(const CString& name) override { return page ? page->FindColumnIdByName(name) : -1; }
    LONGLONG GetPlayerPosition() override { return position; }
    void Play() override { ++plays; }

    // Not owned; MakePage sets it and DestroyPage clears it.
    CResultTabPageBase* page = nullptr;
    std::vector<Shown> shown;
    LONGLONG position = 0;
    int plays = 0;
};

// A plain window the page lives in.
class HostWindow : public CWnd
{
public:
    HostWindow()
    {
        widget = new QWidget;
        widget->resize(900, 400);
        Attach(widget);
    }
    ~HostWindow() override
    {
        // Detached before the widget is deleted, so the CWnd does not go on holding a dead widget.
        Detach();
        delete widget;
    }
    QWidget* widget;
};

class ResultsTest : public project_test::InstalledReadersTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first; the hosts are then pointed at this fixture's own frame and
        // profile.
        InstalledReadersTest::SetUp();
        GetProjectHost().searchView = &frame;
        GetSearchHost().recordings = GetProjectSearchRecordings();
        profile.SetRegistryKey(u"Plindorex", u"Tavex");
        AfxSetAppProfile(&profile);
    }
    void TearDown() override
    {
        // The page goes first, while its host window, the frame and the application profile are
        // still in place.
        DestroyPage();
        GetSearchHost().recordings = nullptr;
        // The profile is a member of the fixture, so the global pointer to it must be cleared
        // before the fixture dies.
        AfxSetAppProfile(nullptr);
        InstalledReadersTest::TearDown();
        // The store is a singleton; dropping it makes the next test start with a new instance.
        CSearchListManager::DeleteInstance();
        tavex::search::ReleaseEventReaders();
    }

    // The Analyze mode's page (view mode as given), shown at 900 x 400.
    CFilterTabPage& MakePage(int viewMode = 0)
    {
        page = std::make_unique<CFilterTabPage>(viewMode);
        EXPECT_TRUE(page->Create(&host));
        page->SetHost(&frame);
        // The graph keeps a host of its own, so setting the page's host does not cover it.
        page->GetGraph().SetHost(&frame);
        frame.page = page.get();
        page->GetWidget()->setGeometry(0, 0, 900, 400);
        page->GetWidget()->show();
        host.widget->show();
        // Lets the pending show and layout events run, so the page has its real size when a test
        // looks at it. The returned reference holds until DestroyPage.
        QCoreApplication::processEvents();
        return *page;
    }
    void DestroyPage()
    {
        // The window is destroyed before the object that wraps it. A test may call this itself:
        // the later call from TearDown then finds no page and skips the step.
        if (page && page->GetWidget())
            page->Destroy();
        page.reset();
        frame.page = nullptr;
    }

    // A mouse capture of clicks 250 ms apart from tick 100000, with these
    // window titles (and parent titles, empty for none).
    static gen::SampleFile MouseCapture(const std::vector<std::u16string>& titles,
                                        const std::vector<std::u16string>& parents = {},
                                        const std::vector<std::uint32_t>& ticks = {})
    {
        std::vector<gen::MouseRecord> records;
        for (std::size_t i = 0; i < titles.size(); ++i) {
            gen::MouseRecord r;
            // Given ticks replace the default by position. Three titles with ticks {5000} come out
            // at 5000, 100250 and 100500, so a partial list can leave uneven gaps.
            const std::uint32_t tick = i < ticks.size() ? ticks[i] : 100000 + static_cast<std::uint32_t>(i) * 250;
            // The last value rises by one per record, so records differ even when titles and ticks
            // are equal.
            r.head = {tick, 0, 1, 3, 0x2000 + static_cast<std::uint32_t>(i)};
            r.targetHwnd = 0x2100;
            r.eventCode = 1;
            r.x = 10;
            r.y = 20;
            r.windowTitle = titles[i];
            r.parentTitle = i < parents.size() ? parents[i] : u"";
            records.push_back(r);
        }
        return {"Mouse.mse",      gen::kKindMouse,        gen::kRawVersion, static_cast<std::uint32_t>(records.size()),
                gen::kClassMouse, gen::MouseFile(records)};
    }

    // A recording of the sample captures (a file of the same name given in
    // more takes the sample's place), in a study.
    std::shared_ptr<QVXSorvaSession> OpenSample(const std::vector<gen::SampleFile>& more = {},
                                                const std::u16string& importedVideo = u"")
    {
        gen::SummarySpec recipe = Spec();
        recipe.importedVideoExt = importedVideo;
        const QString folder = Make(recipe);
        TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf"),
                            QStringLiteral("Rec1") + QString::fromStdU16String(importedVideo)});
        const QString ro = folder + QStringLiteral("/RO_DATA/");
        std::vector<gen::SampleFile> files;
        // Keeps the samples whose file name is not in more; names in more that match no sample are
        // simply added.
        for (const gen::SampleFile& sample : gen::SampleRecordingFiles())
            if (std::none_of(more.begin(), more.end(), [&](const auto& m) { return m.fileName == sample.fileName; }))
                files.push_back(sample);
        files.insert(files.end(), more.begin(), more.end());
        for (const gen::SampleFile& sample : files)
            EXPECT_TRUE(gen::WriteBytes(QFile::encodeName(ro + QString::fromStdString(sample.fileName)).toStdString(),
                                        sample.bytes));
        auto recording = NewRecording();
        // The capture files have to be on disk by now. A failed check here marks the test as
        // failed but does not stop it: the fatal ASSERT forms need a function returning void.
        EXPECT_EQ(OpenRecording(recording), 0);
        auto* study = new CTavexStudy();
        study->SetStudyGUID(GuidOf(0xA1));
        Project()->AppendStudy(study);
        study->AddSession(recording, true);
        // Gives up the local reference last, once the recording is in the study; study must not be
        // used after this.
        study->Release();
        return recording;
    }

    // The recording's query with the readers' default criteria of the kinds active.
    static CQueryArray QueryOf(const QVXSorvaSession& recording, std::initializer_list<GUID> kinds)
    {
        CQueryArray query = recording.GetWorkingQuery();
        EventReaderList readers;
        tavex::search::EnumEventReaders(readers);
        for (const auto& reader : readers) {
            GUID id{};
            reader->GetEventStreamID(&id);
            // Readers whose kind was not asked for are passed over. A kind that no reader serves
            // adds nothing and raises no error, so the query may hold fewer kinds than were
            // listed.
            if (std::find(kinds.begin(), kinds.end(), id) == kinds.end())
                continue;
            SAFEARRAY* criteria = nullptr;
            // Reset first, so that criteria an earlier use left in the reader do not end up in
            // this query.
            reader->SetDefaultCriteria();
            reader->GetSearchCriteria(&criteria);
            // The kind's entry is made before its data and its active flag are set on it.
            query.AddCriteria(id);
            query.SetCriteriaData(id, criteria, false);
            query.SetCriteriaActive(id, true);
        }
        return query;
    }

    // The texts of a list column, top to bottom.
    std::vector<CString> Column(int column)
    {
        std::vector<CString> out;
        for (int row = 0; row < page->GetList().GetItemCount(); ++row)
            out.push_back(page->GetList().GetItemText(row, column));
        return out;
    }
    std::vector<int> SelectedRows()
    {
        std::vector<int> rows;
        CListCtrl& list = page->GetList();
        // Starting from -1 includes row 0, and -1 comes back after the last selected row, so the
        // rows are in ascending order and the result is empty when nothing is selected.
        for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
            rows.push_back(row);
        return rows;
    }
    // A PNG of the widget under build/screenshots/search.
    static void Shoot(QWidget* widget, const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
        // Makes the folder when it is missing; a picture of the same name is overwritten. A
        // picture that cannot be saved fails the test.
        QDir().mkpath(dir);
        EXPECT_TRUE(widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    static void Shoot(const QImage& image, const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // The headers' titles in list order.
    std::vector<CString> Headers()
    {
        std::vector<CString> out;
        CHeaderCtrl* header = page->GetList().GetHeaderCtrl();
        for (int i = 0; header && i < header->GetItemCount(); ++i) {
            // Cleared for each header, so a failed read gives an empty title and not the one
            // before. The 128 units include the terminator, which cuts titles at 127 characters.
            WCHAR text[128] = {};
            HDITEM item{};
            item.mask = HDI_TEXT;
            item.pszText = text;
            item.cchTextMax = 128;
            header->GetItem(i, &item);
            out.push_back(CString(text));
        }
        return out;
    }

    // Members are destroyed in reverse order: a page still alive goes before the host window it
    // lives in and the frame it points to. Keep page last.
    CWinAppProfile profile;
    FakeFrame frame;
    HostWindow host;
    std::unique_ptr<CFilterTabPage> page;
};

} // namespace results_test
