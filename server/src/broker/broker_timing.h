#pragma once

#include <QtGlobal>

// How long what an instance holds in Redis lasts without being renewed. An instance renews it
// three times a lease, so that a live one never lets it lapse; a dead one's lapses at most this
// long after it stopped.
struct BrokerTiming {
    qint64 instanceTtlMs = 6000; // an instance counts as alive this long after its heartbeat
    qint64 gameLeaseMs = 6000;   // a game's owner keeps it this long after a renewal
};
