// The GAT interface contract as the clients see it: include this one header.
//
// Shared types (CapeTriState, CapeReportLine, CapeParameterInfo), the six CAPE user
// exceptions, the sequence types with their _var holders, and the client proxies of
// the fifteen interfaces with their _var holders and reference sequences. Every
// proxy operation is one synchronous two-way request to the GAT component.
#pragma once

#include "gatstubs/analysis_proxies.h"
#include "gatstubs/cape_exceptions.h"
#include "gatstubs/flowsheet_proxies.h"
#include "gatstubs/sequences.h"
#include "gatstubs/types.h"
#include "gatstubs/utility_proxies.h"
#include "orb/corba.h"
