#include <platform/com/ComPtr.h>

#include "FakeObjects.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using comtest::CCounted;
using comtest::IBar;
using comtest::IFoo;
using comtest::INone;

// Each test starts with an object whose only reference is `creation`.
class ComPtrTest : public testing::Test
{
protected:
    void SetUp() override { obj = new CCounted(&alive); }
    void TearDown() override
    {
        if (alive) {
            EXPECT_EQ(obj->Refs(), 1) << "a test left references behind";
            obj->Release();
        }
    }
    IFoo* foo() { return obj; }

    bool alive = false;
    CCounted* obj = nullptr;
};

TEST_F(ComPtrTest, TakingAndDroppingCounts)
{
    {
        CComPtr<IFoo> a(foo());
        EXPECT_EQ(obj->Refs(), 2);
        CComPtr<IFoo> b = a;
        EXPECT_EQ(obj->Refs(), 3);
        CComPtr<IFoo> c = std::move(b);
        EXPECT_EQ(obj->Refs(), 3) << "moving does not count";
        EXPECT_EQ(b.p, nullptr);
        c = nullptr;
        EXPECT_EQ(obj->Refs(), 2);
        a = a; // self-assignment keeps the reference
        EXPECT_EQ(obj->Refs(), 2);
        a.Release();
        EXPECT_EQ(obj->Refs(), 1);
        EXPECT_EQ(a.p, nullptr);
        a.Release(); // twice is harmless
    }
    EXPECT_EQ(obj->Refs(), 1);
}

TEST_F(ComPtrTest, AttachDetachMoveOwnershipWithoutCounting)
{
    obj->AddRef();
    CComPtr<IFoo> p;
    p.Attach(foo());
    EXPECT_EQ(obj->Refs(), 2);
    IFoo* raw = p.Detach();
    EXPECT_EQ(raw, foo());
    EXPECT_EQ(obj->Refs(), 2);
    EXPECT_TRUE(!p);
    raw->Release();

    // Attaching over a held pointer releases the old one.
    CComPtr<IFoo> q(foo());
    obj->AddRef();
    q.Attach(foo());
    EXPECT_EQ(obj->Refs(), 2);
}

TEST_F(ComPtrTest, CopyToAndAddressOfServeOutParameters)
{
    CComPtr<IFoo> p(foo());
    IFoo* out = nullptr;
    ASSERT_EQ(p.CopyTo(&out), S_OK);
    EXPECT_EQ(obj->Refs(), 3);
    out->Release();
    EXPECT_EQ(p.CopyTo(nullptr), E_POINTER);

    CComPtr<IBar> bar;
    ASSERT_EQ(foo()->QueryInterface(__uuidof(IBar), reinterpret_cast<void**>(&bar)), S_OK);
    EXPECT_EQ(bar->Bar(), 2);
    EXPECT_EQ(obj->Refs(), 3);
    bar.Release();

    CComPtr<IBar> viaTemplate;
    ASSERT_EQ(p.QueryInterface(&viaTemplate.p), S_OK);
    EXPECT_EQ(obj->Refs(), 3);
}

TEST_F(ComPtrTest, QiPtrQueriesOnlyForAnotherInterface)
{
    {
        CComQIPtr<IBar> bar(foo());
        ASSERT_TRUE(bar);
        EXPECT_EQ(obj->Queries(), 1);
        EXPECT_EQ(obj->Refs(), 2);

        CComQIPtr<IFoo> same(foo());
        EXPECT_EQ(obj->Queries(), 1) << "the same interface is taken without asking";
        EXPECT_EQ(obj->Refs(), 3);

        CComPtr<IFoo> held(foo());
        CComQIPtr<IBar> fromSmart(held);
        EXPECT_EQ(obj->Queries(), 2);
        EXPECT_EQ(obj->Refs(), 5);

        fromSmart = same; // another CComQIPtr of another interface: asked again
        EXPECT_EQ(obj->Queries(), 3);
        EXPECT_EQ(obj->Refs(), 5);

        CComQIPtr<INone, &comtest::kNoneIid> none(foo());
        EXPECT_FALSE(none) << "an unanswered query leaves it empty";
        bar = static_cast<IUnknown*>(nullptr);
        EXPECT_FALSE(bar);
    }
    EXPECT_EQ(obj->Refs(), 1);
}

TEST_F(ComPtrTest, ComparisonAndIdentity)
{
    CComPtr<IFoo> a(foo());
    CComPtr<IFoo> b(foo());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == foo());
    EXPECT_FALSE(a == nullptr);
    CComQIPtr<IBar> bar(foo());
    EXPECT_TRUE(a.IsEqualObject(bar)) << "two interfaces of one object";
    CComPtr<IFoo> empty;
    EXPECT_TRUE(empty == nullptr);
    EXPECT_FALSE(a.IsEqualObject(nullptr));
}

TEST_F(ComPtrTest, CountsStayExactAcrossThreads)
{
    CComPtr<IFoo> shared(foo());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared] {
            for (int i = 0; i < 10000; ++i) {
                CComPtr<IFoo> local(shared);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(obj->Refs(), 2);
}

TEST(Interlocked, ReturnValuesFollowTheOriginal)
{
    LONG n = 5;
    EXPECT_EQ(InterlockedIncrement(&n), 6);
    EXPECT_EQ(InterlockedDecrement(&n), 5);
    EXPECT_EQ(InterlockedExchange(&n, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&n, 2), 9);
    EXPECT_EQ(n, 11);
    EXPECT_EQ(InterlockedCompareExchange(&n, 1, 0), 11) << "no exchange when the comparand differs";
    EXPECT_EQ(n, 11);
    EXPECT_EQ(InterlockedCompareExchange(&n, 1, 11), 11);
    EXPECT_EQ(n, 1);

    volatile LONG v = 0;
    EXPECT_EQ(InterlockedIncrement(&v), 1);
    EXPECT_EQ(InterlockedCompareExchange(&v, 7, 1), 1);
    EXPECT_EQ(v, 7);
}

} // namespace
