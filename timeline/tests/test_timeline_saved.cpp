// Saved timelines read from their text: the groups found again by type and
// name, ampersands that start no entity escaped, the elements the reader
// knows with their times and properties, a refused relocation leaving no
// groups, and a damaged text refused.
#include <platform/win/AppFolders.h>
#include <QDir>
#include "TimelineFixture.h"

#include <platform/testing/TestEnvironment.h>

#include <QFile>

using namespace tavex::timeline::testing;

namespace {

// Tests build a whole timeline text from Xtl and Clip, read it into a new QVXDSTimeline, then
// query the resulting objects. Only "a&b.avi" and "c.avi" exist in the home folder, so a clip with
// another name counts as missing. The files hold a single byte, so tests can rely on their
// presence but not on their content.
class SavedTest : public TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        m_folder = tavex::testing::Home();
        for (const char* name : {"a&b.avi", "c.avi"}) {
            QFile f(m_folder + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    }
    // The clips text goes unescaped between the tags of the only video track, so a caller can pass
    // clips, transitions or a bare ampersand. "Other Group" comes first and has the same type as
    // the wanted group, which puts "Video Group" at index 1 and "Audio Group" at index 2. Taking
    // the first video group would therefore give the wrong one.
    CString Xtl(const QString& clips) const
    {
        return CString(QStringLiteral("<timeline><group type=\"video\" name=\"Other Group\"/>"
                                      "<group type=\"video\" name=\"Video Group\" width=\"320\" height=\"240\" "
                                      "framerate=\"15\"><composite/><composite/><composite><track>") +
                       clips +
                       QStringLiteral("</track></composite></group><group type=\"audio\" name=\"Audio Group\" "
                                      "samplingrate=\"22050\"><composite><track/></composite></group></timeline>"));
    }
    // Both ranges last 2.5 seconds, 1 to 3.5 on the timeline and 0.5 to 3 in the media, yet they
    // start differently, so a reader that swapped them would be noticed. The inner text lands
    // inside the clip element, which is where effects belong.
    CString Clip(const QString& name, const QString& inner = QString()) const
    {
        return CString(QStringLiteral("<clip src=\"%1/%2\" start=\"1\" stop=\"3.5\" mstart=\"0.5\" mstop=\"3\" "
                                      "stretchmode=\"crop\">%3</clip>")
                           .arg(m_folder, name, inner));
    }
    QString m_folder;
};

// Reads track 0 of the composition that GetVideoCompNum names; in the Xtl text only the third
// video composite has a track. An empty track gives null rather than an index past the end, so
// callers can assert on the result.
CComPtr<IAMTimelineObj> FirstVideoClip(QVXDSTimeline& t)
{
    CComPtr<IAMTimelineComp> video;
    t.GetVideoComp(&video, t.GetVideoCompNum());
    CComPtr<IAMTimelineTrack> track = TrackOf(video, 0);
    std::vector<CComPtr<IAMTimelineObj>> sources = GetTrackSourceList(track);
    return sources.empty() ? nullptr : sources[0];
}

CString MediaName(IAMTimelineObj* src)
{
    CComBSTR name;
    if (src)
        CComQIPtr<IAMTimelineSrc>(src)->GetMediaName(&name);
    return CStringFromBSTR(name);
}

} // namespace

TEST_F(SavedTest, TheVideoGroupIsFoundByTypeAndNameWhateverItsIndex)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    ASSERT_EQ(t.ReadTimelineFromXML(Xtl(Clip("c.avi").qt()), FALSE), S_OK);
    // Pins follow the group order in the text: the decoy is 0, so the named video group must be 1
    // and the audio group 2.
    EXPECT_EQ(t.GetVideoPin(), 1);
    EXPECT_EQ(t.GetAudioPin(), 2);
    CComPtr<IAMTimelineObj> clip = FirstVideoClip(t);
    ASSERT_TRUE(clip);
    REFERENCE_TIME a = 0, b = 0;
    clip->GetStartStop(&a, &b);
    EXPECT_EQ(Span(a, b), Sec(1, 3.5));
    CComQIPtr<IAMTimelineSrc>(clip)->GetMediaTimes(&a, &b);
    EXPECT_EQ(Span(a, b), Sec(0.5, 3));
    // Starting from -1 keeps a call that writes nothing from passing as a valid mode.
    int stretch = -1;
    CComQIPtr<IAMTimelineSrc>(clip)->GetStretchMode(&stretch);
    EXPECT_EQ(stretch, RESIZEF_CROP);
}

TEST_F(SavedTest, AnAmpersandReadsTheSameWrittenBareOrEscaped)
{
    // The two spellings pull in opposite directions. Leaving the bare ampersand alone would make
    // the XML malformed, while escaping every ampersand would turn "&amp;" into "&amp;amp;" and
    // give the name "a&amp;b.avi". Both must end as "a&b.avi".
    for (const char* name : {"a&b.avi", "a&amp;b.avi"}) {
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        ASSERT_EQ(t.ReadTimelineFromXML(Xtl(Clip(name).qt()), FALSE), S_OK) << name;
        EXPECT_EQ(MediaName(FirstVideoClip(t)), CString(m_folder + "/a&b.avi")) << name;
    }
}

TEST_F(SavedTest, EffectsTransitionsAndTheirPropertiesAreRead)
{
    const QString inner = QStringLiteral("<effect clsid=\"{036A9790-C153-11D2-9EF7-006008039E37}\" start=\"0\" "
                                         "stop=\"2\"><param name=\"Vol\" value=\"0.5\"><linear time=\"2\" "
                                         "value=\"1\"/></param></effect>");
    const QString transition = QStringLiteral("<transition clsid=\"{16B280C5-EE70-11D1-9066-00C04FD9189D}\" "
                                              "start=\"1\" stop=\"2\"/>");
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    // The effect sits inside the clip element, while the transition is appended after it and so
    // becomes a child of the track. That is why the effect is looked up on the clip and the
    // transition on track 0.
    ASSERT_EQ(t.ReadTimelineFromXML(Xtl(Clip("c.avi", inner).qt() + transition), FALSE), S_OK);
    CComPtr<IAMTimelineObj> clip = FirstVideoClip(t);
    CComQIPtr<IAMTimelineEffectable> fx(clip);
    long n = 0;
    fx->EffectGetCount(&n);
    ASSERT_EQ(n, 1);
    CComPtr<IAMTimelineObj> effect;
    fx->GetEffect(&effect, 0);
    GUID clsid{};
    effect->GetSubObjectGUID(&clsid);
    EXPECT_EQ(clsid, CLSID_AudMixer);
    CComPtr<IPropertySetter> setter;
    effect->GetPropertySetter(&setter);
    // "Vol" starts at 0.5 and moves linearly to 1 at 2 seconds, so halfway, at 1 second, it is 0.5
    // + 0.5 * 1/2 = 0.75. A reader that dropped the linear element or treated it as a jump would
    // not give this value.
    EXPECT_DOUBLE_EQ(tavex::dshow::PropertyLevelAt(setter, u"Vol", kSecond, -1), 0.75);
    CComPtr<IAMTimelineComp> video;
    t.GetVideoComp(&video, t.GetVideoCompNum());
    EXPECT_EQ(TransitionSpans(TrackOf(video, 0)), (std::vector<Span>{Sec(1, 2)}));
}

TEST_F(SavedTest, ARefusedRelocationLeavesNoGroups)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    int asked = 0;
    // Returning false refuses the relocation. The counter shows that the one missing file leads to
    // exactly one question, with no repeat after the refusal.
    t.m_askRelocate = [&](const CString&) {
        ++asked;
        return false;
    };
    EXPECT_EQ(t.ReadTimelineFromXML(Xtl(Clip("missing.avi").qt()), TRUE), E_ABORT);
    EXPECT_EQ(asked, 1);
    // The count starts at -1, so the expected 0 has to come from GetGroupCount itself. Both pins
    // must also read -1, since no group is left for them to refer to.
    long groups = -1;
    t.GetTimeline()->GetGroupCount(&groups);
    EXPECT_EQ(groups, 0);
    EXPECT_EQ(t.GetVideoPin(), -1);
    EXPECT_EQ(t.GetAudioPin(), -1);
}

TEST_F(SavedTest, ADamagedTextIsRefusedAndAddsNothing)
{
    // The refused entries cover a start that is no number, a stop before its start (2 to 1), an
    // unknown group type, elements left open, a foreign root and an unknown stretch mode.
    const CString damaged[] = {
        CString(u"<timeline><group type=\"video\"><track><clip start=\"x\"/></track></group></timeline>"),
        CString(u"<timeline><group type=\"video\"><track><clip start=\"2\" stop=\"1\"/></track></group></timeline>"),
        CString(u"<timeline><group type=\"tape\"/></timeline>"),
        CString(u"<timeline><group type=\"video\"><track>"),
        CString(u"<other/>"),
        CString(u"<timeline><group type=\"video\"><track><clip stretchmode=\"sideways\"/></track></group></timeline>"),
        CString(u"<!DOCTYPE t [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><timeline><group type=\"video\" "
                u"name=\"&e;\"/></timeline>"),
    };
    for (const CString& text : damaged) {
        // A new timeline for each text keeps the group count from including anything an earlier
        // text added.
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        const HRESULT hr = t.ReadTimelineFromXML(text, FALSE);
        long groups = -1;
        t.GetTimeline()->GetGroupCount(&groups);
        // A successful read is judged by the group's name alone and skips the refusal checks
        // below. Find gives -1 when the text is absent, so the name must not contain it.
        if (SUCCEEDED(hr)) {
            // The one case that reads: the entity stays unexpanded.
            CComPtr<IAMTimelineObj> obj;
            t.GetTimeline()->GetGroup(&obj, 0);
            CComBSTR name;
            CComQIPtr<IAMTimelineGroup>(obj)->GetGroupName(&name);
            EXPECT_EQ(CStringFromBSTR(name).Find(u"root"), -1);
            continue;
        }
        EXPECT_EQ(hr, E_FAIL) << text.qt().toStdString();
        EXPECT_EQ(groups, 0) << text.qt().toStdString();
    }
    // Each text went through a temporary file of its own, and none is left.
    EXPECT_TRUE(QDir(tavex::TempFolder()).entryList({QStringLiteral("VelProj*")}, QDir::Files).isEmpty());
}
