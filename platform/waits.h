// The program's waits: every nested event processing of the layer (a repaint
// that lets the window system draw, a wait for a thread, for a reply of the
// spreadsheet link, for the window system's word) goes through here, and
// one rule holds for all of them: while the program waits, no input runs and
// nothing that input scheduled (a button's delayed click, a tray click, a
// hot key) runs either. What the user asked for meanwhile runs once the
// program is back in a loop that serves the user, that is after the running
// command. Private to platform/.
#pragma once

#include <QEventLoop>

#include <functional>

class QObject;

// While one lives, the program waits.
class WaitScope {
public:
    WaitScope();
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

// A loop that serves the user from inside a wait (a message box, a modal
// form, a menu): input runs there as usual.
class ServeScope {
public:
    ServeScope();
    ~ServeScope();
    ServeScope(const ServeScope&) = delete;
    ServeScope& operator=(const ServeScope&) = delete;
};

// True while the innermost loop is a wait.
bool Waiting();

// One pass of a wait's event processing; with block set it first waits for
// an event to come.
void ProcessWaitEvents(bool block);
// Runs a wait's own event loop until it is quit.
void RunWaitLoop(QEventLoop& loop);

// Hands what the program has drawn to the window system and takes in its
// answers: the toolkit serves events meanwhile, as in any wait.
void SyncWithWindowSystem();

// Runs call now, or, while the program waits, once it is back serving the
// user. For what input brings about outside the toolkit's own events.
void RunWhenServing(std::function<void()> call);
