// partclient: runs a partitioning analysis of the test flowsheet on the GAT
// component named in Trader.txt and prints every partition with its units.
#include "clients/driver.h"
#include "clients/partitioning_step.h"

int main(int argc, char** argv) {
  PartitioningStep step;
  return run_client("partclient", argc, argv, step);
}
