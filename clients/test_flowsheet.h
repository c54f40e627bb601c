// The fixed test flowsheet both clients load: nine streams joining units 1 to 6 into
// one cycle closed by stream 6, with unit 0 as the outside (stream 7 feeds unit 1,
// streams 8 and 9 leave units 3 and 5).
#pragma once

#include "gatstubs/gat.h"

// Sends, in this order: nine AddStream, then (with weights) nine AddStreamWeight,
// then three AddStreamType. Writes nothing; the first failing call ends the loading.
void load_test_flowsheet(ICapeNumericProcessGraph& graph, bool with_weights);
