#pragma once

// Marks a command of the main window as running for the lifetime of the object: the window
// then refuses its other commands and closing (see TVolutrakForm::CommandRunning).
class TCommandRun {
public:
    explicit TCommandRun(bool& running) : m_running(running) { m_running = true; }
    ~TCommandRun() { m_running = false; }
    TCommandRun(const TCommandRun&) = delete;
    TCommandRun& operator=(const TCommandRun&) = delete;

private:
    bool& m_running;
};
