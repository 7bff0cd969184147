// The search criteria of the marker and task streams and their blobs (the
// byte form in which the host keeps them inside queries and search
// profiles). Scores and tasks are kept by their texts, as the study names
// them, so that saved criteria survive a change of numbers; the numbers are
// worked out from the study before each use. Every count and length of a
// blob is checked against the bytes left before it is used.
// Tests: eventreaders/tests/test_marker_task_criteria.cpp.
#pragma once

#include <platform/win/CString.h>

#include <cstddef>
#include <vector>

namespace tavex::eventreaders {

// Criteria flags of markers: which tests apply.
constexpr DWORD kMarkerTestType = 0x1;
constexpr DWORD kMarkerTestScore = 0x2;
constexpr DWORD kMarkerTestCreator = 0x4;
constexpr DWORD kMarkerTestPlace = 0x8;
constexpr DWORD kMarkerTestText = 0x10;
// Created-in mask: 1 made in the program, 2 from the recording.
constexpr DWORD kMarkerPlaceManager = 0x1;
constexpr DWORD kMarkerPlaceRecording = 0x2;
// Text flags: 1 match case, 2 whole text, where to look.
constexpr DWORD kMarkerTextInName = 0x800;
constexpr DWORD kMarkerTextInNotes = 0x1000;
constexpr DWORD kMarkerTextChosen = 0x2000;

struct MarkerCriteria {
    bool allEvents = true;
    DWORD typeMask = 0;
    DWORD criteriaFlags = 0;
    DWORD createdInMask = 0;
    std::vector<CString> creatorNames;
    CString text;
    DWORD textFlags = 0;
    bool scoreNotSet = false;
    std::vector<CString> scoreTexts;
    // Worked out from the texts before each use; -1 for "not set".
    std::vector<int> scoreValues;

    // The stored fields (not the worked-out values).
    bool SameStoredFields(const MarkerCriteria& other) const;
};

struct TaskCriteria {
    bool allEvents = true;
    std::vector<CString> taskNames;
    std::vector<int> taskIds; // worked out from the names
    bool scoreNotSet = false;
    std::vector<CString> scoreTexts;
    std::vector<int> scoreValues; // worked out from the texts

    bool SameStoredFields(const TaskCriteria& other) const;
};

std::vector<BYTE> EncodeMarkerCriteria(const MarkerCriteria& criteria);
std::vector<BYTE> EncodeTaskCriteria(const TaskCriteria& criteria);

// The blob after its version word. False when any count or length runs past
// the bytes given; *criteria is then untouched. Memory failures throw.
bool DecodeMarkerCriteria(const BYTE* data, std::size_t size, MarkerCriteria* criteria);
bool DecodeTaskCriteria(const BYTE* data, std::size_t size, TaskCriteria* criteria);

} // namespace tavex::eventreaders
