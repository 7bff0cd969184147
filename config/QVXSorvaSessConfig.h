// The recording settings of a configuration (section "SorvaneSessConfig"):
// capture options, how the recorder shows itself, start and stop triggers,
// output folder and file name, password and batch options, observers.
// Options are words of a 28-bit value and a flag nibble (0xF0000000).
// Tests: tests/SessConfigTest.cpp.
#pragma once

#include <config/QVXSorvaneConfigBase.h>

// Bit 25 of the Start word: restart the recorder after a recording.
inline constexpr DWORD kStartRestartFlag = 0x02000000;
inline constexpr DWORD kOptionFlagMask = 0xF0000000;
inline constexpr DWORD kOptionValueMask = 0x0FFFFFFF;

// Trigger kinds (the Start or Stop word without bit 25).
enum TriggerKind : DWORD {
    TriggerManual = 0,
    TriggerTimeOfDay = 0x1,
    TriggerDuration = 0x2,
    TriggerAppLaunch = 0x4,
    TriggerMouseClick = 0x8,
    TriggerDateTime = 0x10,
    TriggerWeekday = 0x20,
    TriggerKeyPress = 0x40,
    TriggerAppExit = 0x80,
    TriggerObserver = 0x100,
};

class QVXSorvaSessConfig : public QVXSorvaneConfigBase
{
public:
    struct Trigger {
        DWORD word = 0;
        CString text;
        SYSTEMTIME time{};
    };

    QVXSorvaSessConfig();

    // The defaults, both trigger times now; the OutputFilename word is kept.
    void ResetToDefaults();
    int ReadSection(QVXXmlString& doc, BOOL reset);
    int WriteSection(QVXXmlString& doc);

    // Setters: 0, or 1 (nothing changed) for a value that uses the flag
    // nibble or flags that use the value bits.
    int SetAudio(DWORD value, DWORD flags) { return SetOption(m_audio, value, flags); }
    int SetScreenOptions(DWORD value, DWORD flags) { return SetOption(m_screenOptions, value, flags); }
    int SetKeyboard(DWORD value, DWORD flags) { return SetOption(m_keyboard, value, flags); }
    int SetText(DWORD value, DWORD flags) { return SetOption(m_text, value, flags); }
    int SetSysEvents(DWORD value, DWORD flags) { return SetOption(m_sysEvents, value, flags); }
    int SetMouse(DWORD value, DWORD flags) { return SetOption(m_mouse, value, flags); }
    int SetCamera(DWORD value, DWORD flags) { return SetOption(m_camera, value, flags); }
    int SetVisibility(DWORD value, DWORD flags) { return SetOption(m_visibility, value, flags); }
    int SetObserver(DWORD value, DWORD flags) { return SetOption(m_observer, value, flags); }
    int SetObserverTimeOut(DWORD value, DWORD flags) { return SetOption(m_observerTimeOut, value, flags); }
    int SetOutputPassword(DWORD value, DWORD flags) { return SetOption(m_outputPassword, value, flags); }
    int SetOutput(LPCWSTR text, DWORD flags);
    int SetOutputFilename(LPCWSTR text, DWORD flags);
    int SetRestart(bool on);
    int SetStart(DWORD kind, const SYSTEMTIME& time, LPCWSTR text, DWORD flags);
    int SetStop(DWORD kind, const SYSTEMTIME& time, LPCWSTR text, DWORD flags);
    int SetTaskLogger(LPCWSTR text);

    // Getters: the value (low 28 bits) and, when asked, the flag nibble;
    // whether the value is non-zero.
    BOOL GetAudio(DWORD& value, DWORD* flags = nullptr) const { return GetOption(m_audio, value, flags); }
    BOOL GetScreenOptions(DWORD& value, DWORD* flags = nullptr) const
    {
        return GetOption(m_screenOptions, value, flags);
    }
    BOOL GetKeyboard(DWORD& value, DWORD* flags = nullptr) const { return GetOption(m_keyboard, value, flags); }
    BOOL GetText(DWORD& value, DWORD* flags = nullptr) const { return GetOption(m_text, value, flags); }
    BOOL GetSysEvents(DWORD& value, DWORD* flags = nullptr) const { return GetOption(m_sysEvents, value, flags); }
    BOOL GetMouse(DWORD& value, DWORD* flags = nullptr) const { return GetOption(m_mouse, value, flags); }
    BOOL GetCamera(DWORD& value, DWORD* flags = nullptr) const { return GetOption(m_camera, value, flags); }
    BOOL GetVisibility(DWORD& value, DWORD* flags = nullptr) const { return GetOption(m_visibility, value, flags); }
    BOOL GetObserver(DWORD& value, DWORD* flags = nullptr) const { return GetOption(m_observer, value, flags); }
    BOOL GetChat(DWORD& value, DWORD* flags = nullptr) const { return GetOption(m_chat, value, flags); }
    BOOL GetInstructionalText(DWORD& value, DWORD* flags = nullptr) const
    {
        return GetOption(m_instructionalText, value, flags);
    }
    // These two return 0.
    int GetObserverTimeOut(DWORD& value, DWORD* flags = nullptr) const;
    int GetOutputPassword(DWORD& value, DWORD* flags = nullptr) const;

    int GetStart(DWORD& kind, SYSTEMTIME* time = nullptr, CString* text = nullptr, DWORD* flags = nullptr) const;
    int GetStop(DWORD& kind, SYSTEMTIME* time = nullptr, CString* text = nullptr, DWORD* flags = nullptr) const;
    DWORD GetRestart() const { return m_start.word & kStartRestartFlag; }
    int GetOutput(CString& text, DWORD* flags = nullptr) const;
    int GetOutputFilename(CString& text, DWORD* word = nullptr) const;
    int GetSessName(CString& text, DWORD* word = nullptr) const;
    int GetTaskLogger(CString& text) const;

    // The configuration editor's names for the same operations.
    int SetOutputFolder(LPCWSTR text, DWORD flags) { return SetOutput(text, flags); }
    int GetOutputFolder(CString& text, DWORD* flags = nullptr) const { return GetOutput(text, flags); }
    int GetSessionName(CString& text, DWORD* word = nullptr) const { return GetSessName(text, word); }
    int SetAutoRestart(bool on) { return SetRestart(on); }
    DWORD GetAutoRestart() const { return GetRestart(); }
    // The word of the "Capture" value: the capture option bits.
    DWORD GetCaptureWord() const { return m_captureWord; }

private:
    static int SetOption(DWORD& word, DWORD value, DWORD flags);
    static BOOL GetOption(DWORD word, DWORD& value, DWORD* flags);
    static int GetTrigger(const Trigger& trigger, DWORD kindMask, DWORD& kind, SYSTEMTIME* time, CString* text,
                          DWORD* flags);

    DWORD m_audio = 1;
    DWORD m_screenOptions = 0;
    DWORD m_keyboard = 7;
    DWORD m_text = 0x0FFFFFFF;
    DWORD m_sysEvents = 0x0FFFFFFF;
    DWORD m_mouse = 0x01733707;
    DWORD m_camera = 1;
    DWORD m_visibility = 3;
    DWORD m_observer = 1;
    DWORD m_observerTimeOut = 60000;
    Trigger m_start;
    Trigger m_stop;
    CString m_output;
    DWORD m_outputWord = 0;
    CString m_outputFilename;
    DWORD m_outputFilenameWord = 0;
    CString m_sessName;
    DWORD m_sessNameWord = 0;
    CString m_capture;
    DWORD m_captureWord = 0;
    DWORD m_outputPassword = 0;
    DWORD m_chat = 0;
    DWORD m_instructionalText = 0;
    CString m_taskLogger;
};
