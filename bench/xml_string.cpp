// Building a document of many elements by appending, then reading the items
// back with one running cursor, as list readers do.
#include <utility/QVXXmlString.h>

#include <benchmark/benchmark.h>

namespace {

QVXXmlString BuildList(int count)
{
    QVXXmlString doc;
    doc.OpenElement(u"List");
    doc.AddElement(u"Count", 5, count);
    for (int i = 0; i < count; ++i) {
        doc.OpenElement(u"Item");
        doc.AddElement(u"Id", 2, i);
        doc.AddElement(u"Name", 1, u"item name");
        doc.CloseElement(u"Item");
    }
    doc.CloseElement(u"List");
    return doc;
}

void BM_BuildDocument(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QVXXmlString doc = BuildList(count);
        benchmark::DoNotOptimize(doc.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BuildDocument)->Arg(1000)->Arg(10000);

void BM_ReadWithRunningCursor(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QVXXmlString doc = BuildList(count);
    for (auto _ : state) {
        int cursor = 0;
        std::int32_t n = 0;
        doc.ReadValue(u"Count", n, cursor, 5);
        long long sum = 0;
        QVXXmlString item;
        while (doc.FindElement(u"Item", item, cursor)) {
            int at = 0;
            std::int32_t id = 0;
            item.ReadValue(u"Id", id, at, 2);
            sum += id;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadWithRunningCursor)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
