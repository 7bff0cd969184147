// The study section of a configuration document: the study definition
// stored as "StudyConfig" (or, for documents of version 0x1FFFF or lower,
// only its marker list, inside the session settings). Tests:
// tests/StudyConfigTest.cpp.
#pragma once

#include <config/QVXSorvaneConfigBase.h>
#include <config/StudyConfig.h>

class QVXSorvaStudyConfig : public CStudyConfig, public QVXSorvaneConfigBase
{
public:
    QVXSorvaStudyConfig() = default;

    // The found bits of CStudyConfig::ReadXml.
    UINT ReadSection(QVXXmlString& doc, BOOL reset);
    // 0 on success.
    int WriteSection(QVXXmlString& doc, BOOL clearModified, DWORD version = 0xFFFFFFFF);
};
