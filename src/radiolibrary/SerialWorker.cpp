#include "radiolibrary/SerialWorker.h"

#include "platform/ThreadHandOff.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace tess {

SerialWorker::SerialWorker()
    : thread_(std::make_unique<QThread>()), context_(std::make_unique<QObject>()) {
    thread_->setObjectName(QStringLiteral("Radio library"));
    context_->moveToThread(thread_.get());
    thread_->start();
}

SerialWorker::~SerialWorker() {
    // Queued behind every task posted so far, so those run first.
    QThread* thread = thread_.get();
    post([thread] { thread->quit(); });
    thread_->wait();
    // What the worker thread did, its part of this object included, is over.
    thread_hand_off::received(this);
}

void SerialWorker::post(Task task) {
    QMetaObject::invokeMethod(
        context_.get(),
        HandedOffTask([this, task = std::move(task)]() mutable { arrive(std::move(task)); }),
        Qt::QueuedConnection);
}

void SerialWorker::arrive(Task task) {
    waiting_.push_back(std::move(task));
    if (running_) {
        // Delivered by the running task's local event loop: it runs after that task.
        return;
    }
    running_ = true;
    while (!waiting_.empty()) {
        Task next = std::move(waiting_.front());
        waiting_.pop_front();
        next();
    }
    running_ = false;
    thread_hand_off::sent(this);
}

}  // namespace tess
