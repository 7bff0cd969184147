// Drags out of and drops into storyboard views: moves inside one strip,
// copies between storyboards, clip bin payloads and tree nodes.
#include "PresenterTestSupport.h"

#include <presenter/ClipDragFormats.h>

#include <resources/manager/presenter_ids.h>

#include <QMimeData>
#include <QTest>

using namespace presenter_test;

// Plays whole drags between two storyboard views without a system drag loop. A mouse drag on a
// clip makes the source view build its payload, the replaced drag handler passes that payload to
// the test's onDrag, and onDrag calls the hover and drop methods of the target view directly.
// Other tests skip the mouse and hand over payload blocks they wrote themselves. Results are read
// back from the project's clip names, the views' selections and the balloons.
class StoryboardDropTest : public PresenterTest
{
protected:
    void SetUp() override
    {
        PresenterTest::SetUp();
        Project()->AddStoryboard(FALSE);
        for (int i = 0; i < 2; ++i) {
            views[i] = std::make_unique<CStoryboardView>();
            views[i]->SetHost(&host);
            views[i]->resize(1400, 110);
            host.indexes[views[i].get()] = i;
            views[i]->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(views[i].get()));
        }
        // Indexes outside the array get null instead of reading past it.
        SetStoryboardViewLookup([this](int index) { return index >= 0 && index < 2 ? views[index].get() : nullptr; });
        // Runs in place of the real drag, so onDrag is finished when DragFrom returns and the
        // tests can check what it recorded. A test that sets no onDrag gets a drag that drops
        // nothing.
        previousDrag = SetDragDropHandler([this](const QMimeData& data, DROPEFFECT) {
            return onDrag ? onDrag(COleDataObject(&data)) : DROPEFFECT_NONE;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so the previous one goes back before anything is
        // taken down; the views go before the base fixture.
        SetDragDropHandler(previousDrag);
        for (auto& view : views)
            view.reset();
        PresenterTest::TearDown();
    }

    CStoryboardView& View(int i) { return *views[i]; }
    QPoint ClipAt(int view, int n) { return View(view).GetClipRect(n).center(); }
    // Presses on clip n of the view (with modifiers) and moves far enough to drag.
    void DragFrom(int view, int n, Qt::KeyboardModifiers mods = {})
    {
        Project()->SetCurrentStoryboard(view);
        const QPoint at = ClipAt(view, n);
        QTest::mousePress(View(view).viewport(), Qt::LeftButton, mods, at);
        QTest::mouseMove(View(view).viewport(), at + QPoint(20, 0));
        QTest::mouseRelease(View(view).viewport(), Qt::LeftButton, {}, at + QPoint(20, 0));
    }
    // A plain click starts a new selection and the Shift click extends it to last. Leaves this
    // view's storyboard current, so a test that wants another one must switch afterwards.
    void SelectRun(int view, int first, int last)
    {
        Project()->SetCurrentStoryboard(view);
        QTest::mouseClick(View(view).viewport(), Qt::LeftButton, {}, ClipAt(view, first));
        QTest::mouseClick(View(view).viewport(), Qt::LeftButton, Qt::ShiftModifier, ClipAt(view, last));
    }
    // Expect({0, 3}) gives "Clip 0" and "Clip 3", the names FillStoryboard uses when it gets no
    // prefix.
    std::vector<CString> Expect(std::initializer_list<int> order, const CString& prefix = u"Clip ")
    {
        std::vector<CString> names;
        for (int i : order) {
            CString name;
            name.Format(u"%s%d", prefix.GetString(), i);
            names.push_back(name);
        }
        return names;
    }
    // Takes a copy, so the order the view reports is left alone; tests use it where only the set
    // of indexes matters.
    std::vector<int> Sorted(std::vector<int> sel)
    {
        std::sort(sel.begin(), sel.end());
        return sel;
    }

    FakeStoryboardHost host;
    std::unique_ptr<CStoryboardView> views[2];
    std::function<DROPEFFECT(const COleDataObject&)> onDrag;
    DragDropHandler previousDrag;
};

TEST_F(StoryboardDropTest, AClipOverItsOwnOrTheNextSlotIsRefusedAndOverSlotOneMovesThere)
{
    FillStoryboard(6, 0);
    std::vector<DROPEFFECT> effects;
    std::vector<int> marks;
    onDrag = [&](const COleDataObject& data) {
        // Marks 3 and 4 lie on either side of clip 3, so dropping there would change nothing. Slot
        // 1 comes last because the picture and the drop below need its mark to be the current one.
        for (int slot : {3, 4, 1}) {
            effects.push_back(View(0).OnDragOver(data, ClipAt(0, slot)));
            marks.push_back(View(0).GetInsertionMark());
        }
        Shot(&View(0), QStringLiteral("drop_mark_slot_1"));
        View(0).OnDrop(data, ClipAt(0, 1));
        return DROPEFFECT_COPY;
    };
    DragFrom(0, 3);
    EXPECT_EQ(effects, (std::vector<DROPEFFECT>{DROPEFFECT_NONE, DROPEFFECT_NONE, DROPEFFECT_COPY}));
    EXPECT_EQ(marks, (std::vector<int>{-1, -1, 1}));
    // Clip 3 leaves its place and goes in before clip 1; the selection follows it to index 1.
    EXPECT_EQ(Names(0), Expect({0, 3, 1, 2, 4, 5}));
    EXPECT_EQ(View(0).GetSelection(), std::vector<int>{1});
    EXPECT_EQ(View(0).GetInsertionMark(), -1);
}

TEST_F(StoryboardDropTest, ARunTwoToFourIsRefusedOverSlotsTwoToFiveAndMovesToMarkSixOrZero)
{
    // Marks count positions before the run is taken out. For mark 6 the three dragged clips all
    // lie before it, so they land at 6 - 3 = 3 and fill 3 to 5. Mark 0 has nothing before it and
    // needs no shift.
    const struct {
        int mark;
        std::vector<CString> names;
        std::vector<int> selection;
    } cases[] = {
        {6, Expect({0, 1, 5, 2, 3, 4, 6, 7}), {3, 4, 5}},
        {0, Expect({2, 3, 4, 0, 1, 5, 6, 7}), {0, 1, 2}},
    };
    for (const auto& c : cases) {
        Project()->SetCurrentStoryboard(0);
        // Empties the board left by the previous case. The clips are fetched into a local array
        // first, so removing them does not disturb the loop.
        ClipArray old;
        Project()->GetStoryboardClips(old, 0);
        for (const auto& clip : old)
            Project()->RemoveStoryboardClip(clip, 0);
        FillStoryboard(8, 0);
        View(0).ClearSelection();
        SelectRun(0, 2, 4);
        std::vector<DROPEFFECT> refused;
        onDrag = [&](const COleDataObject& data) {
            // Marks 2 to 5 touch or lie inside the run 2 to 4, so each would leave the order as it
            // is.
            for (int slot = 2; slot <= 5; ++slot)
                refused.push_back(View(0).OnDragOver(data, ClipAt(0, slot)));
            EXPECT_EQ(View(0).OnDragOver(data, ClipAt(0, c.mark)), DROPEFFECT_COPY);
            View(0).OnDrop(data, ClipAt(0, c.mark));
            return DROPEFFECT_COPY;
        };
        // Pressing on a clip inside the selected run must keep the run selected, otherwise clip 3
        // alone would be dragged.
        DragFrom(0, 3);
        EXPECT_EQ(refused, std::vector<DROPEFFECT>(4, DROPEFFECT_NONE)) << "mark " << c.mark;
        EXPECT_EQ(Names(0), c.names) << "mark " << c.mark;
        EXPECT_EQ(Sorted(View(0).GetSelection()), c.selection) << "mark " << c.mark;
    }
}

TEST_F(StoryboardDropTest, ClipsOfStoryboardAOnBsTabAppendCopiesAndOnBsStripGoInAtTheMark)
{
    FillStoryboard(3, 0, u"A");
    FillStoryboard(3, 1, u"B");
    SelectRun(0, 1, 2);
    ClipArray dragged;
    // Kept to compare pointers later: names alone cannot tell a copy from the same clip.
    View(0).GetSelectedClips(dragged);

    onDrag = [&](const COleDataObject& data) {
        // Switches boards in the middle of the drag, as hovering over a tab does, so the target is
        // current while the source keeps its selection.
        Project()->SetCurrentStoryboard(1);
        EXPECT_TRUE(View(1).DropAtEnd(data));
        return DROPEFFECT_COPY;
    };
    DragFrom(0, 1);
    EXPECT_EQ(Names(1), (std::vector<CString>{u"B0", u"B1", u"B2", u"A1", u"A2"}));
    ClipArray onB;
    Project()->GetStoryboardClips(onB, 1);
    EXPECT_NE(onB[3], dragged[0]); // a copy, not the same clip
    EXPECT_EQ(Names(0), (std::vector<CString>{u"A0", u"A1", u"A2"}));
    // Of the clips dropped together only the last ends up selected: three were there and two came,
    // so index 4.
    EXPECT_EQ(View(1).GetSelection(), std::vector<int>{4});

    onDrag = [&](const COleDataObject& data) {
        Project()->SetCurrentStoryboard(1);
        EXPECT_EQ(View(1).OnDragOver(data, ClipAt(1, 1)), DROPEFFECT_COPY);
        EXPECT_TRUE(View(1).OnDrop(data, ClipAt(1, 1)));
        return DROPEFFECT_COPY;
    };
    // The first drop copied and left A1 and A2 selected on the source, so the same press drags
    // both again. They go in at 1 and 2, and index 2 is selected.
    DragFrom(0, 1);
    EXPECT_EQ(Names(1), (std::vector<CString>{u"B0", u"A1", u"A2", u"B1", u"B2", u"A1", u"A2"}));
    EXPECT_EQ(View(1).GetSelection(), std::vector<int>{2});
    // One balloon for each drop, not for each clip: two drops brought four copies.
    EXPECT_EQ(BalloonCount(IDS_SB_COPY_ADDED), 2u);
    Shot(&View(1), QStringLiteral("drop_copies_on_b"));
}

TEST_F(StoryboardDropTest, AStoryboardPayloadUnlikeTheSourceSelectionIsRefused)
{
    FillStoryboard(3, 0, u"A");
    SelectRun(0, 0, 1);
    Project()->SetCurrentStoryboard(1);
    // The source board has two clips selected, so only index 0 with count 2 fits. The others have
    // a wrong count, no clips, a board index below or above the range, or a block cut to seven
    // bytes.
    for (const QByteArray& block : {WriteStoryboardBlock(0, 3), WriteStoryboardBlock(0, 0), WriteStoryboardBlock(-1, 2),
                                    WriteStoryboardBlock(7, 2), WriteStoryboardBlock(0, 2).left(7)}) {
        const auto data = OwnData(kStoryboardDragFormat, block);
        EXPECT_FALSE(View(1).DropAtEnd(COleDataObject(data.get())));
    }
    // Checked after the whole loop: no refused payload may leave even part of its clips behind.
    EXPECT_EQ(Project()->GetStoryboardClipCount(1), 0);
    const auto good = OwnData(kStoryboardDragFormat, WriteStoryboardBlock(0, 2));
    EXPECT_TRUE(View(1).DropAtEnd(COleDataObject(good.get())));
    EXPECT_EQ(Names(1), (std::vector<CString>{u"A0", u"A1"}));
}

TEST_F(StoryboardDropTest, ClipBinClipsAreCopiedInAndForeignStaleOrOversizedPayloadsChangeNothing)
{
    FillStoryboard(2, 0);
    Project()->SetCurrentStoryboard(0);
    // Typed as the interface pointer because the address of this very shared_ptr is registered as
    // the payload. It has to outlive the scopes that hold it.
    auto title = std::shared_ptr<IProjectClip>(Title(u"Bin title"));
    QByteArray stale;
    {
        // The scope ends at the closing brace, so the handle written into the block no longer
        // refers to a live payload.
        CDragPayloadScope ended;
        stale = WriteClipBinBlock({ended.Add(&title)});
    }
    CDragPayloadScope scope;
    const DWORD handle = scope.Add(&title);
    // Built without OwnData, unlike the others: the handle is valid, but the data does not count
    // as the program's own.
    auto foreign = std::make_unique<QMimeData>();
    foreign->setData(DragFormatMimeType(kClipBinDragFormat), WriteClipBinBlock({handle}));
    QByteArray oversized = WriteClipBinBlock({handle});
    oversized[0] = 50;
    for (QMimeData* data : {foreign.get(), OwnData(kClipBinDragFormat, stale).release(),
                            OwnData(kClipBinDragFormat, oversized).release()}) {
        // Hovering already refuses foreign data but accepts the stale and the oversized block;
        // those are turned down only when the drop reads them.
        EXPECT_EQ(View(0).OnDragOver(COleDataObject(data), ClipAt(0, 1)),
                  data == foreign.get() ? DROPEFFECT_NONE : DROPEFFECT_COPY);
        EXPECT_FALSE(View(0).OnDrop(COleDataObject(data), ClipAt(0, 1)));
        // The other two were released from their owners for this loop, while foreign still belongs
        // to its unique_ptr.
        if (data != foreign.get())
            delete data;
    }
    EXPECT_EQ(Names(0), Expect({0, 1}));

    // The same handle twice is no error: it gives two entries, at 1 and 2, with the last one
    // selected.
    const auto good = OwnData(kClipBinDragFormat, WriteClipBinBlock({handle, handle}));
    View(0).OnDragOver(COleDataObject(good.get()), ClipAt(0, 1));
    EXPECT_TRUE(View(0).OnDrop(COleDataObject(good.get()), ClipAt(0, 1)));
    EXPECT_EQ(Names(0), (std::vector<CString>{u"Clip 0", u"Bin title", u"Bin title", u"Clip 1"}));
    EXPECT_EQ(View(0).GetSelection(), std::vector<int>{2});
}

TEST_F(StoryboardDropTest, TreeNodesByKindTaskClipsInOrderTooFewNothingAndMarkersRefused)
{
    FillStoryboard(2, 0);
    Project()->SetCurrentStoryboard(0);
    CDragPayloadScope scope;
    // Drops only after the hover agreed, as a real drag would, and returns the hover's answer.
    // COPY therefore does not prove that a clip was inserted.
    auto dropNode = [&](FakeTreeNode& node, int slot) {
        const auto data = OwnData(kTreeNodeDragFormat, WriteTreeNodeBlock(u"node", scope.Add<ITreeDragNode>(&node)));
        const DROPEFFECT effect = View(0).OnDragOver(COleDataObject(data.get()), ClipAt(0, slot));
        if (effect == DROPEFFECT_COPY)
            View(0).OnDrop(COleDataObject(data.get()), ClipAt(0, slot));
        return effect;
    };

    FakeTreeNode marker(ITreeDragNode::Marker);
    FakeTreeNode wholeRecordingTask(ITreeDragNode::Task);
    wholeRecordingTask.taskId = -1;
    EXPECT_EQ(dropNode(marker, 1), DROPEFFECT_NONE);
    EXPECT_EQ(dropNode(wholeRecordingTask, 1), DROPEFFECT_NONE);

    FakeTreeNode shortTask(ITreeDragNode::Task);
    shortTask.made = {std::make_shared<FakeClip>(IProjectClip::VideoClip),
                      std::make_shared<FakeClip>(IProjectClip::VideoClip)};
    // Two clips made where three are answered: the drop inserts neither of them, leaves the
    // selection alone and shows the balloon for no clip instead of those for added ones.
    shortTask.answered = 3;
    EXPECT_EQ(dropNode(shortTask, 1), DROPEFFECT_COPY);
    EXPECT_EQ(Names(0), Expect({0, 1}));
    EXPECT_EQ(View(0).GetSelection(), std::vector<int>{1});
    EXPECT_EQ(BalloonCount(IDS_SB_TASK_CLIP_ADDED) + BalloonCount(IDS_SB_TASK_CLIPS_ADDED), 0u);
    EXPECT_EQ(BalloonCount(IDS_SB_NO_CLIP_MADE), 1u);

    FakeTreeNode task(ITreeDragNode::Task);
    for (LPCWSTR name : {u"Task a", u"Task b"}) {
        auto clip = std::make_shared<FakeClip>(IProjectClip::VideoClip);
        clip->name = name;
        task.made.push_back(clip);
    }
    // Now the number matches the clips made, so both go in at the mark in the order they were
    // made, with one balloon for the pair.
    task.answered = 2;
    EXPECT_EQ(dropNode(task, 1), DROPEFFECT_COPY);
    EXPECT_EQ(Names(0), (std::vector<CString>{u"Clip 0", u"Task a", u"Task b", u"Clip 1"}));
    EXPECT_EQ(BalloonCount(IDS_SB_TASK_CLIPS_ADDED), 1u);
    // The drop also hands the project's folder to the task's clips.
    EXPECT_EQ(static_cast<FakeClip&>(*task.made[0]).baseFolder, Project()->GetProjectFolder());

    FakeTreeNode titleNode(ITreeDragNode::TitleClipNode);
    titleNode.clip = Title(u"From tree");
    EXPECT_EQ(dropNode(titleNode, 0), DROPEFFECT_COPY);
    EXPECT_EQ(Names(0).front(), CString(u"From tree"));
}
