// The custom settings' video and audio choices: the compressor dialog (267)
// listing the installed compressors that take the input, with quality, key
// frame and data rate settings and the codec's own boxes; the audio format
// chooser; and the screen codec's configuration and about boxes that the
// video compression manager runs.
// Tests: tests/production/test_compression_setup.cpp.
#pragma once

#include <platform/vfw/Vfw.h>
#include <platform/win/ui/Dialog.h>

#include <vector>

class CMovieConfig;

class CCompressionSetupDlg : public CDialog
{
public:
    static constexpr DWORD kUncompressed = mmioFOURCC('D', 'I', 'B', ' ');

    CCompressionSetupDlg(CMovieConfig* settings, CWnd* parent);
    ~CCompressionSetupDlg() override;

    // Set before DoModal; read back after OK.
    DWORD m_fccHandler = kUncompressed;
    CString m_description;
    int m_quality = -1; // -1: the codec's default
    DWORD m_keyFrameRate = 0;
    DWORD m_dataRate = 0; // KB per second
    BITMAPINFOHEADER m_input{};

    // The listed compressors' codes in list order; the uncompressed entry as
    // kUncompressed.
    std::vector<DWORD> ListedCodes() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnDestroy() override;

private:
    HIC Current() const;
    void ApplySelection();
    void ApplyChecks();
    void ShowQuality(int position);
    void OnConfigure();
    void CloseCompressors();

    CMovieConfig* m_settings;
    std::vector<HIC> m_compressors; // list order; null for the uncompressed entry
    int m_uncompressedIndex = -1;
};

// Runs the audio format chooser on a format (the whole record), titled with
// the caption. IDOK with the chosen record and its tag's name, IDCANCEL.
INT_PTR ChooseAudioFormat(CWnd* parent, const CString& caption, std::vector<BYTE>& format, CString& tagName);

// Installs the user interface of the codecs' configuration and about boxes
// into the video compression manager (once).
void InstallCodecBoxes();
