// Sound playback on the wave mapper: up to 8 queued buffers refilled on a
// thread of their own, and the playback position that serves as the movie
// clock. QVXAviAudio feeds it from one sound stream of an AVI file.
// Tests: tests/QVXAudioTest.cpp.
#pragma once

#include <standaloneplayer/QVXAviFile.h>
#include <standaloneplayer/QVXBaseThread.h>

#include <platform/winmm/WaveOut.h>

#include <atomic>
#include <mutex>
#include <vector>

class QVXAudio
{
public:
    static constexpr int kMaxBuffers = 8;
    static constexpr DWORD kDefaultBufferSize = 22800;

    QVXAudio();
    virtual ~QVXAudio();
    QVXAudio(const QVXAudio&) = delete;
    QVXAudio& operator=(const QVXAudio&) = delete;

    virtual bool Open();
    virtual bool Close();
    virtual void GetBufferSpec(DWORD& size, int& count);
    virtual const WAVEFORMATEX* GetFormat();
    virtual bool AddInputBuffer(WAVEHDR*) { return false; }
    virtual bool FillBuffer(WAVEHDR* header) = 0;
    virtual bool Prime() = 0;
    virtual bool OpenSource(LPCWSTR path, int stream) = 0;
    virtual bool IsSourceOpen() = 0;
    virtual void CloseSource() = 0;
    virtual void Play() { Resume(); }
    virtual bool Pause();
    virtual void Resume();
    virtual bool Stop();
    virtual void Seek(LONG ms);
    virtual LONG GetPosition();
    virtual LONG GetLength() = 0;

    bool SetRate(float rate);
    // Whether the wave mapper can play the format; message 10201 when it
    // answers that it cannot.
    bool CheckFormat();
    bool IsPlaying() const { return m_bPlaying; }
    bool IsOpened() const { return m_bOpened; }
    int BufferCount() const { return int(m_buffers.size()); }
    DWORD BufferSize() const { return m_nBufferSize; }
    MMRESULT LastError() const { return m_nLastError; }

protected:
    static void CALLBACK_WaveOut(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR);
    void ApplyRate();
    bool PrepareBuffers();
    void EndRefillThread() { m_thread.End(); }

    class QVXAudioThread : public QVXBaseThread
    {
    public:
        explicit QVXAudioThread(QVXAudio& owner) : m_owner(owner) {}
        ~QVXAudioThread() override { EndThread(); }
        void End() { EndThread(); }

    protected:
        DWORD Run() override;

    private:
        QVXAudio& m_owner;
    };

    std::atomic<MMRESULT> m_nLastError{0};
    std::atomic<bool> m_bClosing{false};
    std::recursive_mutex m_lock;
    std::atomic<LONG> m_nBasePosition{0};
    LONG m_nSamplePosition = 0;
    std::atomic<HWAVEOUT> m_hDevice{nullptr};
    std::vector<BYTE> m_format; // WAVEFORMATEX and its extra bytes
    struct Buffer {
        WAVEHDR header{};
        std::vector<char> data;
    };
    std::vector<Buffer> m_buffers;
    std::atomic<bool> m_bDone[kMaxBuffers] = {};
    std::atomic<bool> m_bOpenNotice{false}, m_bCloseNotice{false};
    int m_nLastRefilled = -1;
    std::atomic<bool> m_bOpened{false};
    std::atomic<bool> m_bPlaying{false};
    DWORD m_nBufferSize = kDefaultBufferSize;
    float m_fMsPerByte = 0, m_fMsPerSample = 0;
    // Read from the movie thread and the window's thread alike.
    std::atomic<LONG> m_nLastPosition{-1};
    std::atomic<int> m_nRepeat{0};
    float m_fRate = 1.0f;
    DWORD m_nUnscaledRate = 0;
    DWORD m_nUnscaledAvgBytes = 0;
    QVXAudioThread m_thread{*this};
};

class QVXAviAudio : public QVXAudio
{
public:
    ~QVXAviAudio() override;
    void GetBufferSpec(DWORD& size, int& count) override;
    bool FillBuffer(WAVEHDR* header) override;
    bool Prime() override;
    bool OpenSource(LPCWSTR path, int stream) override;
    bool IsSourceOpen() override { return m_nStream >= 0; }
    void CloseSource() override;
    LONG GetPosition() override;
    LONG GetLength() override;

private:
    QVXAviFile m_file;
    int m_nStream = -1;
};
