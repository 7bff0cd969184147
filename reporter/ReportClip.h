// A saved graph: the graph definition with the graph windows' appearance
// records, the kind shown and the identity of the study configuration it was
// made in. As a graph clip it stands on storyboards and in the clip bin.
// Tests: tests/test_saved_graph.cpp.
#pragma once

#include <reporter/GraphClip.h>
#include <reporter/GraphWndSettings.h>

#include <analysis/host/ReportDefinition.h>

#include <vector>

class CReportClip : public CGraphClip
{
public:
    static constexpr DWORD kSchema = kGraphClipSchema;
    static constexpr DWORD kDefinitionVersion = 0x20000;
    static constexpr DWORD kSettingsVersion = 0x20001;

    CReportClip() = default;
    CReportClip(const CReportDefinition& definition, const std::vector<CGraphWndSettings>& settings, int currentKind,
                const GUID& study);
    // The copy owns a copy of the source's image file, when there is one.
    CReportClip(const CReportClip& other);
    CReportClip& operator=(const CReportClip& other);
    std::shared_ptr<IProjectClip> Clone() const override { return std::make_shared<CReportClip>(*this); }

    // Renames the clip and its definition together.
    void SetName(LPCWSTR name) override;
    using CClipBase::SetName;
    // Schema 0x20000 alone; false on a refused version or an archive error.
    bool Serialize(CArchive& ar, DWORD schema) override;
    // False after a refused definition or appearance record, and after
    // appearance records of an unknown version were passed over unread.
    bool LoadedToItsEnd() const override { return m_loadedToItsEnd; }

    const CString& GetReportName() const { return m_definition.GetName(); }
    const CString& GetMetric() const { return m_definition.GetMetric(); }
    bool GetDefinition(CReportDefinition& definition) const;
    const CReportDefinition& Definition() const { return m_definition; }
    bool GetSettings(std::vector<CGraphWndSettings>& settings) const;
    bool SetSettings(const std::vector<CGraphWndSettings>& settings);
    int GetCurrentKind() const { return m_currentKind; }
    void GetStudyGuid(GUID& study) const { study = m_study; }
    void SetStudyGuid(const GUID& study) { m_study = study; }
    // Replaces all four, renews the picture, takes the definition's name.
    void SetContents(const CReportDefinition& definition, const std::vector<CGraphWndSettings>& settings,
                     int currentKind, const GUID& study);
    // Takes the picture of the graph window the Graph mode shows; without one
    // the picture stays as it was.
    void UpdateImage();
    bool IsSamePicture(const CReportClip& other) const { return CPictureClip::IsEqual(other); }
    // Definition, records, kind, study identity and picture alike.
    bool IsSameGraph(const CReportClip& other) const
    {
        return m_definition.IsEqual(other.m_definition, true, true, true, true) && m_settings == other.m_settings &&
               m_currentKind == other.m_currentKind && m_study == other.m_study && IsSamePicture(other);
    }

private:
    CReportDefinition m_definition;
    std::vector<CGraphWndSettings> m_settings;
    int m_currentKind = 0;
    GUID m_study = GUID_NULL;
    bool m_loadedToItsEnd = true;
};

// Puts the Reporter's saved graph into the project's clip factory (kind 2);
// the other kinds stay with the factory plugged before.
void PlugReporterClips();
