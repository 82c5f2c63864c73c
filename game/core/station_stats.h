#pragma once

// Counts of what happened in the station during this run, for the run's summary.
struct StationStats {
    inline static int citizensSpawned = 0;
    inline static int ticketsSold = 0;
    inline static int gatesPassed = 0;
    inline static int citizensBoarded = 0;
    inline static int angryLeavers = 0;
    inline static int trainsDeparted = 0;
    inline static int tapsUsed = 0;

    static void Reset() { citizensSpawned = ticketsSold = gatesPassed = citizensBoarded = angryLeavers = trainsDeparted = tapsUsed = 0; }
};
