// The texts of the editor's summary panels: the recording details in words
// (file, capture, start and stop, display, task logger) and the reading of
// the stop page's hours. Tests: tests/test_config_summary.cpp.
#pragma once

#include <config/QVXSorvaSessConfig.h>
#include <config/QVXSorvaSessMetaConfig.h>

#include <platform/win/CString.h>

CString DescribeFileDetails(const QVXSorvaSessConfig& session, const QVXSorvaSessMetaConfig& fields);
CString DescribeCaptureOptions(const QVXSorvaSessConfig& session);
// "<start> / <stop>".
CString DescribeStartStop(const QVXSorvaSessConfig& session);
CString DescribeDisplay(const QVXSorvaSessConfig& session);
CString DescribeTaskLogger(const QVXSorvaSessConfig& session);

// The locale's decimal separator, "." when it has none.
QString HoursSeparator();
// Reads "1.5" as 1 hour 30 minutes. Both the period and the locale's
// separator count as the separator, at most once; every other character
// must be a digit. False when the text does not read.
bool ReadHours(const QString& text, int& hours, int& minutes);
// Removes what a typed hours text may not hold (letters, blanks, signs) and
// keeps one separator where the first stood.
QString CleanHoursText(const QString& text);
