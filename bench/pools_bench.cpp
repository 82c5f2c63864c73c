#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/pools/object_pool.h"
#include "app/pools/prefab_pool.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace {

using Item = std::shared_ptr<int>;

// Allocating and freeing one object with `range(0)` others active: Free searches the active list.
void BM_ObjectPoolAllocateFree(benchmark::State& state) {
    const int active = static_cast<int>(state.range(0));
    VexloEngine::ObjectPool<Item> pool(active + 1, [] { return std::make_shared<int>(0); });
    for (int i = 0; i < active; ++i) pool.Allocate();
    for (auto _ : state) {
        Item item = pool.Allocate();
        pool.Free(item);
        benchmark::DoNotOptimize(item);
    }
}
BENCHMARK(BM_ObjectPoolAllocateFree)->Arg(16)->Arg(1024);

struct Line : VexloEngine::IObjectPoolFFItem<Line*> {
    VexloEngine::LinkedListNode<Line*>* _pObjectPoolListNode() override { return &node; }
    VexloEngine::LinkedListNode<Line*> node{this};
};

// The ring buffer of log lines: free the oldest, allocate again; independent of the pool size.
void BM_ObjectPoolFFRingBuffer(benchmark::State& state) {
    std::vector<std::unique_ptr<Line>> lines;
    VexloEngine::ObjectPoolFF<Line*> pool(static_cast<int>(state.range(0)),
                                          [&] { return lines.emplace_back(std::make_unique<Line>()).get(); });
    while (pool.Allocate()) {
    }
    for (auto _ : state) {
        pool.FreeOldest(1);
        benchmark::DoNotOptimize(pool.Allocate());
    }
}
BENCHMARK(BM_ObjectPoolFFRingBuffer)->Arg(16)->Arg(1024);

// A citizen's round trip through a template pool of 256 instances, 128 of them out.
void BM_PrefabPoolAllocateReturn(benchmark::State& state) {
    platform::testing::World world;
    PrefabPool::RegisterType();
    platform::SceneObject* prefab = platform::SceneObject::Create("Citizen");
    PrefabPool* pool = platform::SceneObject::Create("Pool")->AddComponent<PrefabPool>();
    pool->_prefabs.push_back({prefab, 256});
    pool->Initialize();
    for (int i = 0; i < 128; ++i) pool->AllocateFromPool();
    for (auto _ : state) {
        platform::SceneObject* instance = pool->AllocateFromPool();
        pool->ReturnToPool(instance);
    }
}
BENCHMARK(BM_PrefabPoolAllocateReturn);

}  // namespace
