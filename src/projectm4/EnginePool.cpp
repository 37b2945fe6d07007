#include "projectm4/EnginePool.h"

namespace tess::projectm4 {
namespace {

struct PoolState {
    std::vector<std::unique_ptr<Engine>> parked;
    std::size_t inUse = 0;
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
    ++pool.inUse;
    if (pool.parked.empty()) {
        return std::make_unique<Engine>();
    }
    std::unique_ptr<Engine> engine = std::move(pool.parked.back());
    pool.parked.pop_back();
    return engine;
}

void EnginePool::release(std::unique_ptr<Engine> engine) {
    if (engine == nullptr) {
        return;
    }
    PoolState& pool = state();
    if (pool.inUse > 0) {
        --pool.inUse;
    }
    // An engine that never built its projectM instance holds no shared state.
    if (!engine->started() || (pool.inUse == 0 && pool.parked.empty())) {
        engine.reset();
        return;
    }
    pool.parked.push_back(std::move(engine));
}

std::size_t EnginePool::existing() {
    return state().inUse + state().parked.size();
}

std::size_t EnginePool::parked() {
    return state().parked.size();
}

}  // namespace tess::projectm4
