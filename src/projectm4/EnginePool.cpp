#include "projectm4/EnginePool.h"

#include <iterator>

namespace tess::projectm4 {
namespace {

struct PoolState {
    std::vector<std::unique_ptr<Engine>> parked;
    std::size_t inUse = 0;
    bool swept = false;
};

// Engines are GL objects of the caller's context and are only touched from its thread. The pool
// is never torn down at exit: by then the GL context is gone, and deleting would only crash.
PoolState& state() {
    static PoolState* pool = new PoolState();
    return *pool;
}

}  // namespace

std::unique_ptr<Engine> EnginePool::acquire() {
    PoolState& pool = state();
    if (!pool.swept) {
        // Folders that processes left behind when they ended without removing them go before
        // this process makes its first.
        pool.swept = true;
        TextureFolder::sweepStale();
    }
    ++pool.inUse;
    for (auto parked = pool.parked.rbegin(); parked != pool.parked.rend(); ++parked) {
        // One whose folder cannot be made again stays parked: it can never be deleted.
        if ((*parked)->unpark()) {
            std::unique_ptr<Engine> engine = std::move(*parked);
            pool.parked.erase(std::next(parked).base());
            return engine;
        }
    }
    return std::make_unique<Engine>();
}

void EnginePool::release(std::unique_ptr<Engine> engine) {
    if (engine == nullptr) {
        return;
    }
    PoolState& pool = state();
    if (pool.inUse > 0) {
        --pool.inUse;
    }
    // An engine that never built its projectM instance holds nothing of projectM's.
    if (!engine->started()) {
        engine.reset();
        return;
    }
    // Its instance has ended: nothing of it stays on disk while it waits.
    engine->park();
    pool.parked.push_back(std::move(engine));
}

std::size_t EnginePool::existing() {
    return state().inUse + state().parked.size();
}

std::size_t EnginePool::parked() {
    return state().parked.size();
}

}  // namespace tess::projectm4
