// A project tree node as the drops of the clip bin and the storyboards see
// it: its kind, its recording, its task and its clip. The workspace's tree
// nodes implement it; tree drags name a node by a handle of this type.
#pragma once

#include <interfaces/ProjectClip.h>

#include <memory>
#include <vector>

class QVXSorvaSession;
struct ITavexEvent;
struct ITavexEventTask;

class ITreeDragNode
{
public:
    enum Kind { Marker = 1, Task = 2, Recording = 3, VideoClipNode = 4, TitleClipNode = 5, GraphNode = 6, Folder = 7 };

    virtual ~ITreeDragNode() = default;
    virtual int GetNodeKind() const = 0;
    virtual std::shared_ptr<QVXSorvaSession> GetSession() const = 0;
    // A task node's task id; -1 stands for the task of a whole recording.
    virtual int GetTaskID() const { return -1; }
    // A task node: its recording makes the task's video clips into out and
    // answers how many it made.
    virtual int CreateTaskClips(std::vector<std::shared_ptr<IProjectMovieClip>>& out)
    {
        out.clear();
        return 0;
    }
    // A recording node: one clip of the whole recording, or none.
    virtual std::shared_ptr<IProjectMovieClip> CreateRecordingClip() { return {}; }
    // Clip nodes: the node's clip.
    virtual std::shared_ptr<IProjectClip> GetClip() const { return {}; }
    // A task node's task event and a marker node's marker event, no
    // reference added; null for other kinds.
    virtual ITavexEventTask* GetTaskEvent() const { return nullptr; }
    virtual ITavexEvent* GetMarkerEvent() const { return nullptr; }
};
