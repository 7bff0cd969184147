// The class library's list of strings: a doubly linked list walked with
// POSITION values. Reaching past either end or through a null POSITION
// throws CInvalidArgException* instead of reading freed memory.
// Tests: utility/tests/test_mru.cpp (through CMruList).
#pragma once

#include <platform/win/CString.h>
#include <platform/win/File.h>

struct __POSITION {
};
using POSITION = __POSITION*;

class CStringList
{
public:
    explicit CStringList(INT_PTR blockSize = 10) { (void)blockSize; }
    CStringList(const CStringList&) = delete;
    CStringList& operator=(const CStringList&) = delete;
    virtual ~CStringList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    const CString& GetHead() const { return Checked(m_head)->value; }
    const CString& GetTail() const { return Checked(m_tail)->value; }
    POSITION GetHeadPosition() const { return ToPosition(m_head); }
    POSITION GetTailPosition() const { return ToPosition(m_tail); }

    // The element at position; position moves to the next (or previous) one,
    // null past the end.
    const CString& GetNext(POSITION& position) const
    {
        Node* node = Checked(FromPosition(position));
        position = ToPosition(node->next);
        return node->value;
    }
    const CString& GetPrev(POSITION& position) const
    {
        Node* node = Checked(FromPosition(position));
        position = ToPosition(node->prev);
        return node->value;
    }
    const CString& GetAt(POSITION position) const { return Checked(FromPosition(position))->value; }
    void SetAt(POSITION position, const CString& value) { Checked(FromPosition(position))->value = value; }

    POSITION AddHead(const CString& value)
    {
        Node* node = new Node{value, nullptr, m_head};
        if (m_head)
            m_head->prev = node;
        else
            m_tail = node;
        m_head = node;
        ++m_count;
        return ToPosition(node);
    }
    POSITION AddTail(const CString& value)
    {
        Node* node = new Node{value, m_tail, nullptr};
        if (m_tail)
            m_tail->next = node;
        else
            m_head = node;
        m_tail = node;
        ++m_count;
        return ToPosition(node);
    }

    CString RemoveHead()
    {
        CString value = GetHead();
        RemoveAt(ToPosition(m_head));
        return value;
    }
    CString RemoveTail()
    {
        CString value = GetTail();
        RemoveAt(ToPosition(m_tail));
        return value;
    }
    void RemoveAt(POSITION position)
    {
        Node* node = Checked(FromPosition(position));
        (node->prev ? node->prev->next : m_head) = node->next;
        (node->next ? node->next->prev : m_tail) = node->prev;
        delete node;
        --m_count;
    }
    void RemoveAll()
    {
        while (m_head) {
            Node* next = m_head->next;
            delete m_head;
            m_head = next;
        }
        m_tail = nullptr;
        m_count = 0;
    }

    // The first element equal to value (exact, case-sensitive) after
    // startAfter (from the head when null); null when there is none.
    POSITION Find(LPCWSTR value, POSITION startAfter = nullptr) const
    {
        Node* node = startAfter ? Checked(FromPosition(startAfter))->next : m_head;
        for (; node; node = node->next) {
            if (node->value == value)
                return ToPosition(node);
        }
        return nullptr;
    }
    // The position of the index-th element from the head; null when out of range.
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        Node* node = m_head;
        while (index-- > 0)
            node = node->next;
        return ToPosition(node);
    }

private:
    struct Node {
        CString value;
        Node* prev;
        Node* next;
    };
    static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* FromPosition(POSITION position) { return reinterpret_cast<Node*>(position); }
    static Node* Checked(Node* node)
    {
        if (!node)
            AfxThrowInvalidArgException();
        return node;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};
