// Choosing a capture device's input line: a capture-filter double whose
// input pins answer the audio input mixer, some devices letting several
// lines be on at once, others only one.
#include <timeline/QVXDSTimeline.h>

#include <platform/dshow/DShow.h>

#include <platform/com/ComPtr.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tavex::dshow;

namespace {

// The double is created with new and not through COM activation, so this id needs no registration.
constexpr GUID CLSID_TestCaptureDouble = tavex::com::GuidLiteral("7D2E1A20-3C8B-4F66-8D4F-6B1D8F2C0001");

// Pin and filter refer to each other. The pin only needs a pointer inside its class; put_Enable
// uses the filter's members and is therefore defined after both classes.
class CCaptureDouble;

// A line: on or off, with the calls made to it.
class CLinePin final : public CBaseInputPin, public IAMAudioInputMixer
{
public:
    CLinePin(CCaptureDouble* filter, CCritSec* lock, LPCWSTR name, bool mixer);

    // Both bases bring in IUnknown; this gives the class one implementation of it, shared by the
    // pin and mixer interfaces.
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_OF(IAMAudioInputMixer)) {
            // The class implements the mixer in any case, so a line without one has to refuse
            // here. The output is cleared, and this E_NOINTERFACE is the result a test below
            // expects from SelectAudioInput.
            if (!m_mixer)
                return (*ppv = nullptr), E_NOINTERFACE;
            return GetInterface(static_cast<IAMAudioInputMixer*>(this), ppv);
        }
        return CBaseInputPin::NonDelegatingQueryInterface(riid, ppv);
    }
    // The base class leaves this pure, so it needs a body; no test here connects the pin.
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }

    STDMETHODIMP put_Enable(BOOL fEnable) override;
    STDMETHODIMP get_Enable(BOOL* pfEnable) override
    {
        *pfEnable = enabled;
        return S_OK;
    }
    // From here on the interface is only filled in. The selection has to work on a device that
    // refuses all of these controls.
    STDMETHODIMP put_Mono(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_Mono(BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_MixLevel(double) override { return E_NOTIMPL; }
    STDMETHODIMP get_MixLevel(double*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Pan(double) override { return E_NOTIMPL; }
    STDMETHODIMP get_Pan(double*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Loudness(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_Loudness(BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_TrebleLevel(double) override { return E_NOTIMPL; }
    STDMETHODIMP get_TrebleLevel(double*) override { return E_NOTIMPL; }
    STDMETHODIMP get_TrebleLevelRange(double*) override { return E_NOTIMPL; }
    STDMETHODIMP put_BassLevel(double) override { return E_NOTIMPL; }
    STDMETHODIMP get_BassLevel(double*) override { return E_NOTIMPL; }
    STDMETHODIMP get_BassLevelRange(double*) override { return E_NOTIMPL; }

    // Tests set and read this directly, which changes the starting state without adding to calls.
    bool enabled = false;
    int calls = 0;
    HRESULT answer = S_OK; // what put_Enable answers

private:
    // A plain pointer: the filter owns its pins and outlives them, and a counted reference back
    // would keep both alive.
    CCaptureDouble* m_capture;
    bool m_mixer;
};

// Input lines by name ("" leaves the mixer out of that pin) and one output.
// With exclusive set, turning a line on turns the others off, as on a
// device with one input selector.
class CCaptureDouble final : public CBaseFilter
{
public:
    CCaptureDouble(const std::vector<const char16_t*>& names, bool exclusiveLines)
        : CBaseFilter(u"Capture double", nullptr, &m_lock, CLSID_TestCaptureDouble), exclusive(exclusiveLines)
    {
        // Pins are made in the order of the names, so a name's position is also its pin number and
        // its place in Enabled. An empty name becomes a pin called "No mixer" whose mixer query
        // fails.
        for (const char16_t* name : names)
            m_lines.push_back(std::make_unique<CLinePin>(this, &m_lock, *name ? name : u"No mixer", *name != 0));
    }
    int GetPinCount() override { return int(m_lines.size()); }
    // Past the last pin the answer is null, as the base classes expect when pins are enumerated.
    // Line below has no such check, so its callers must pass a valid number.
    CBasePin* GetPin(int n) override { return n >= 0 && n < GetPinCount() ? m_lines[size_t(n)].get() : nullptr; }
    CLinePin* Line(int n) { return m_lines[size_t(n)].get(); }
    std::vector<bool> Enabled()
    {
        std::vector<bool> on;
        for (auto& line : m_lines)
            on.push_back(line->enabled);
        return on;
    }

    const bool exclusive;

private:
    // Declared before the pins so that it is destroyed after them; they hold its address.
    CCritSec m_lock;
    std::vector<std::unique_ptr<CLinePin>> m_lines;
};

CLinePin::CLinePin(CCaptureDouble* filter, CCritSec* lock, LPCWSTR name, bool mixer)
    : CBaseInputPin(u"Line", filter, lock, nullptr, name), m_capture(filter), m_mixer(mixer)
{
}

STDMETHODIMP CLinePin::put_Enable(BOOL fEnable)
{
    // Counted before the refusal, so a refused call shows up too.
    ++calls;
    // A refusal changes no line, not even on an exclusive device.
    if (FAILED(answer))
        return answer;
    // Clears all lines, this one included, so the assignment below has to come last. The fields
    // are written directly, which leaves the other lines' call counts alone. Turning a line off
    // does not turn another one on.
    if (fEnable && m_capture->exclusive)
        for (int i = 0; i < m_capture->GetPinCount(); ++i)
            m_capture->Line(i)->enabled = false;
    enabled = fEnable != FALSE;
    return S_OK;
}

struct SelectCase {
    const char* what;
    std::vector<const char16_t*> lines;
    const char16_t* input;
    bool exclusive;
    std::vector<bool> enabled;
};

class SelectAudioInputTest : public ::testing::TestWithParam<SelectCase>
{
};

TEST_P(SelectAudioInputTest, OnlyTheChosenLineIsLeftOn)
{
    const SelectCase& c = GetParam();
    // A new filter starts with no references; the CComPtr takes the first and frees the filter
    // with the last.
    CComPtr<CCaptureDouble> capture(new CCaptureDouble(c.lines, c.exclusive));
    // Every line starts on, so a line left alone shows.
    for (int i = 0; i < capture->GetPinCount(); ++i)
        capture->Line(i)->enabled = true;
    EXPECT_EQ(QVXDSTimeline::SelectAudioInput(CString(c.input), capture), S_OK);
    EXPECT_EQ(capture->Enabled(), c.enabled);
}

// An empty or unknown name falls back to the first line and still answers S_OK. Names match
// without regard to case and the first match wins: "LINE" takes number 1 of Mic, Line, line. The
// what text becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, SelectAudioInputTest,
    ::testing::Values(
        SelectCase{"exact", {u"Microphone", u"Line In", u"CD Audio"}, u"Line In", false, {false, true, false}},
        SelectCase{"anyCase", {u"Microphone", u"Line In", u"CD Audio"}, u"cd audio", false, {false, false, true}},
        SelectCase{"empty", {u"Microphone", u"Line In", u"CD Audio"}, u"", false, {true, false, false}},
        SelectCase{"unknown", {u"Microphone", u"Line In", u"CD Audio"}, u"Stereo Mix", false, {true, false, false}},
        SelectCase{"firstOfTwoSameNames", {u"Mic", u"Line", u"line"}, u"LINE", false, {false, true, false}},
        SelectCase{"exclusiveLast", {u"Microphone", u"Line In", u"CD Audio"}, u"Line In", true, {false, true, false}},
        SelectCase{
            "exclusiveFirst", {u"Microphone", u"Line In", u"CD Audio"}, u"Microphone", true, {true, false, false}},
        SelectCase{"oneLine", {u"Master"}, u"Line In", false, {true}}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.what); });

TEST(SelectAudioInput, ALineWithoutAMixerIsLeftAloneAndTheOthersStillSwitch)
{
    CComPtr<CCaptureDouble> capture(new CCaptureDouble({u"Microphone", u"", u"Line In"}, false));
    capture->Line(0)->enabled = true;
    EXPECT_EQ(QVXDSTimeline::SelectAudioInput(CString(u"Line In"), capture), S_OK);
    EXPECT_EQ(capture->Enabled(), (std::vector<bool>{false, false, true}));
    // Zero calls shows that the middle line was skipped and did not end the loop, since the line
    // after it was switched on.
    EXPECT_EQ(capture->Line(1)->calls, 0);
    EXPECT_EQ(QVXDSTimeline::SelectAudioInput(CString(u"No such line"), capture), S_OK);
    EXPECT_EQ(capture->Enabled(), (std::vector<bool>{true, false, false}));
    // A first line that cannot be switched is still the fallback: that is
    // the result, and the others are off all the same.
    CComPtr<CCaptureDouble> first(new CCaptureDouble({u"", u"Line In"}, false));
    first->Line(1)->enabled = true;
    EXPECT_EQ(QVXDSTimeline::SelectAudioInput(CString(), first), E_NOINTERFACE);
    EXPECT_FALSE(first->Line(1)->enabled);
}

TEST(SelectAudioInput, TheChosenLinesRefusalIsTheResultAndNoFilterNoLinesFail)
{
    CComPtr<CCaptureDouble> capture(new CCaptureDouble({u"Microphone", u"Line In"}, false));
    capture->Line(1)->answer = E_ACCESSDENIED;
    EXPECT_EQ(QVXDSTimeline::SelectAudioInput(CString(u"line in"), capture), E_ACCESSDENIED);
    // One call each: the refused line is not tried again, and the refusal does not keep the other
    // line from being switched.
    EXPECT_EQ(capture->Line(1)->calls, 1);
    EXPECT_EQ(capture->Line(0)->calls, 1);
    EXPECT_EQ(QVXDSTimeline::SelectAudioInput(CString(u"Line In"), nullptr), E_POINTER);
    // A filter without pins has no line to fall back to, and its E_FAIL stays distinct from the
    // E_POINTER for no filter.
    CComPtr<CCaptureDouble> none(new CCaptureDouble({}, false));
    EXPECT_EQ(QVXDSTimeline::SelectAudioInput(CString(u"Line In"), none), E_FAIL);
}

} // namespace
