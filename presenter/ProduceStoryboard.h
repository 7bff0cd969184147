// Producing one storyboard: the output's name in the destination folder,
// the AVI and Windows Media routes through the production writer with the
// partial-save question, and the text report of the produced file with its
// production options. Tests: tests/production/test_produce_storyboard.cpp.
#pragma once

#include <platform/win/CString.h>

class CFileWriter;
class CManagerSettings;
class CMovieConfig;

// name: the base name in, the produced file's full path out. True when a
// file was produced.
bool ProduceStoryboardFile(CString& name, CManagerSettings* settings, const CString& folder, CFileWriter* writer,
                           CString& report);
bool ProduceVideoFile(const CString& path, CManagerSettings* settings, CFileWriter* writer, CString& report);
bool ProduceWmvFile(const CString& path, CManagerSettings* settings, CFileWriter* writer, CString& report);

// The details summary of a production record; the writer's actual values
// stand in for automatic ones when it is given.
void FormatProductionOptions(CString& text, const CMovieConfig* config, CFileWriter* writer);
// The "Production options" part of a report.
void DescribeProductionOptions(const CMovieConfig* config, CString& text, CFileWriter* writer);

// The rate a lossless or full-motion production renders at: the timeline's
// (and its camera's) largest, at most the highest highlight rate.
double HighlightFrameRate(CFileWriter* writer, int maxHighlightRate);
// Milliseconds as a readable interval ("1 min 5 sec") of that many
// significant digits.
CString FormatTimeInterval(DWORD milliseconds, int digits);
