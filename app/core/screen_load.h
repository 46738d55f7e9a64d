#pragma once

#include <QString>
#include <memory>

// What a screen state that loads from the service keeps alike: whether a load runs, the failure
// text of the last one, and which load is the latest. Every load takes a ticket; after each
// `co_await` the load applies its answer only while its ticket is current, that is while no
// newer load has started and the state it belongs to still exists (the ticket watches the state's
// ScreenLoad, which goes with it).
class ScreenLoad {
public:
    class Ticket {
    public:
        bool current() const {
            const std::shared_ptr<int> latest = m_latest.lock();
            return latest && *latest == m_id;
        }

    private:
        friend class ScreenLoad;
        Ticket(std::weak_ptr<int> latest, int id) : m_latest(std::move(latest)), m_id(id) {}
        std::weak_ptr<int> m_latest;
        int m_id = 0;
    };

    // `loading`: whether the screen shows as loading before its first load.
    explicit ScreenLoad(bool loading = false) : m_loading(loading) {}

    bool loading() const { return m_loading; }
    const QString& failure() const { return m_failure; }

    // Starts a load: it becomes the latest, the screen loads and the last failure goes.
    Ticket begin() {
        m_loading = true;
        m_failure.clear();
        return ticket(++*m_latest);
    }
    // The ticket of the latest load, for work that belongs to it (a further page): a new load
    // makes it stale.
    Ticket latest() const { return ticket(*m_latest); }
    // The load ended with an answer (or with none to give).
    void finish() { m_loading = false; }
    // The load ended with a failure to show.
    void fail(QString text) {
        m_failure = std::move(text);
        m_loading = false;
    }

private:
    Ticket ticket(int id) const { return Ticket(m_latest, id); }

    std::shared_ptr<int> m_latest = std::make_shared<int>(0);
    bool m_loading;
    QString m_failure;
};
