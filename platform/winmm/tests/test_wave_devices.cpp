// Wave device counts and descriptions.
#include <platform/winmm/WaveDevices.h>
#include <platform/winmm/WaveOut.h>

#include <gtest/gtest.h>

TEST(WaveDevices, TheSoundDeviceInUseIsTheOneOfEachKindAndTestsSetTheirOwn)
{
    ASSERT_EQ(waveOutGetNumDevs(), 1u);
    ASSERT_EQ(waveInGetNumDevs(), 1u);
    WAVEOUTCAPSW out{};
    ASSERT_EQ(waveOutGetDevCapsW(0, &out, sizeof(out)), MMSYSERR_NOERROR);
    EXPECT_EQ(CString(out.szPname), CString(u"Null Sound Device")) << "the tests play silently";
    // Ids run from 0 to the count less one, so with one device 1 is already out of range.
    EXPECT_EQ(waveOutGetDevCapsW(1, &out, sizeof(out)), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveOutGetDevCapsW(0, nullptr, sizeof(out)), MMSYSERR_INVALPARAM);

    // Replaces both lists at once. With an output list given, the empty input list means no input
    // device at all.
    tavex::winmm::SetWaveDevicesForTesting({{CString(u"A"), 0x0501}, {CString(u"B")}}, {});
    EXPECT_EQ(waveOutGetNumDevs(), 2u);
    EXPECT_EQ(waveInGetNumDevs(), 0u);
    ASSERT_EQ(waveOutGetDevCapsW(0, &out, sizeof(out)), MMSYSERR_NOERROR);
    EXPECT_EQ(out.vDriverVersion, 0x0501u);
    WAVEINCAPSW in{};
    EXPECT_EQ(waveInGetDevCapsW(0, &in, sizeof(in)), MMSYSERR_BADDEVICEID);
    // Two empty lists together do not mean no devices: they end the replacement and bring the real
    // choice back.
    tavex::winmm::SetWaveDevicesForTesting({}, {});
    EXPECT_EQ(waveOutGetNumDevs(), 1u);
}
