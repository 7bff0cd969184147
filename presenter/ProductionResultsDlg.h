// The production results: the summary line, a button that opens the output
// folder, and per produced file a collapsible group titled by its name with
// its report and a Play button, which starts the stand-alone player
// ("TavexPlay.exe" beside the program) or the desktop's player for the file.
// Tests: tests/production/test_production_results.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/ui/Dialog.h>

#include <memory>
#include <utility>
#include <vector>

class QPushButton;

// Built by the production run; read-only here.
struct CProductionResults {
    CString message;
    CString outputFolder;
    bool ownPlayer = false;                         // the lossless preset: the stand-alone player plays
    std::vector<std::pair<CString, CString>> files; // (output path, report) in production order
};

class CPlayButton
{
public:
    CPlayButton(const CString& path, bool ownPlayer) : m_strPath(path), m_bOwnPlayer(ownPlayer) {}
    // The player for the file: TavexPlay on the quoted path, else the desktop's
    // "play", then "open"; 260 when nothing starts. True when one started.
    bool Play(QWidget* owner) const;
    const CString& GetPath() const { return m_strPath; }

private:
    CString m_strPath;
    bool m_bOwnPlayer;
};

class CProductionResultsDlg : public CDialog
{
public:
    CProductionResultsDlg(const CProductionResults* results, CWnd* parent = nullptr);
    ~CProductionResultsDlg() override;

    // The groups in file order: their titles and Play buttons.
    QStringList GetGroupTitles() const;
    QPushButton* GetPlayButton(int index) const;

protected:
    BOOL OnInitDialog() override;

private:
    const CProductionResults* m_pResults;
    std::vector<std::unique_ptr<CPlayButton>> m_players;
    std::vector<QPushButton*> m_playButtons;
    QStringList m_titles;
};
