// tearclient: runs a tearing analysis of the test flowsheet on the GAT component
// named in Trader.txt and prints the torn streams.
#include "clients/driver.h"
#include "clients/tearing_step.h"

int main(int argc, char** argv) {
  TearingStep step;
  return run_client("tearclient", argc, argv, step);
}
