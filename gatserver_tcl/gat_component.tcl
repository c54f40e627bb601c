#!/usr/bin/env tclsh
#
# A small GAT component served by the Combat ORB (pure Tcl), so that the test
# clients can be run against a second server ORB beside the omniORB one.
#
#   tclsh gat_component.tcl --trader FILE [--omniidl PROGRAM] [Combat ORB options]
#
# It loads the contract from ../idl/gat.idl (relative to this script), serves
# one ICapeNumericGATComponent on 127.0.0.1 at a port the system picks, writes
# the component's IOR as the first token of FILE (through a temporary file and
# a rename, so that a reader never sees half an IOR), prints
# "tcl gat component: listening" and serves until it is killed or Shutdown is
# called.
#
# Behaviour of the component where the contract leaves it open:
# - Unit 0 stands for the outside of the flowsheet: streams to or from it take
#   part in no cycle and unit 0 belongs to no partition, nor to GetSetOfUnit.
# - Flowsheet kind 0 is a process graph, the only kind offered. Analysis kind 1
#   is partitioning, 2 tearing; sequencing and SM analysis are not offered.
# - Stream type 2 means an internal stream and is the type of a stream that was
#   given none. A stream without a weight weighs 1.0.
# - Perform and CheckFlowsheetConsistency answer 0 when the flowsheet is
#   accepted, 1 when it is not (Perform then raises CapeIMP_LIMIT instead).
# - Partitions and report lines are numbered from 1.
# - Destroy deactivates the object; objects created through it live on.
# Failures reach the client as the CAPE user exceptions of the contract, with
# the interface, the operation and a description of what was wrong.

package require Tcl 8.6

proc fail_startup {message} {
    puts stderr "tcl gat component: $message"
    exit 1
}

if {[catch {package require combat} problem]} {
    fail_startup "cannot load the Combat ORB (Debian package tcl-combat): $problem"
}

namespace eval gat {
    variable script_dir [file dirname [file normalize [info script]]]
    variable poa ""

    # Brute-force tearing looks at 2^n subsets of the n streams of one cycle
    # group; beyond this the answer would take minutes in Tcl.
    variable max_streams_per_cycle_group 16
    variable max_units 10000
    variable max_streams 10000

    # The component's report: the newest lines, oldest first.
    variable report_lines {}
    variable max_report_lines 1000
}

# Raises CAPE user exception `kind` (CapeBAD_PARAM, ...) for an operation.
proc gat::raise {kind interface operation description} {
    corba::throw [list IDL:$kind:1.0 [list minus -1 completed CapeState0 \
        interfaceName $interface methodName $operation \
        description $description helpFile ""]]
}

proc gat::report {text} {
    variable report_lines
    variable max_report_lines
    lappend report_lines $text
    if {[llength $report_lines] > $max_report_lines} {
        set report_lines [lrange $report_lines end-[expr {$max_report_lines - 1}] end]
    }
}

# The number of a CapeTriState enumerator (Combat hands over "CapeState2").
proc gat::ordinal {tri_state} {
    return [string range $tri_state end end]
}

# Creates a servant of `class` at global scope, activates it and returns a new
# reference, which carries the servant's most derived repository id.
proc gat::activate {class args} {
    variable poa
    set servant [uplevel #0 [list $class #auto {*}$args]]
    set servant [uplevel #0 [list namespace which $servant]]
    set oid [$poa activate_object $servant]
    return [$poa id_to_reference $oid]
}

# --------------------------------------------------------------------------
# Servants. Combat servants cannot share a base through several paths, so the
# implementation follows the single chain Servant -> ... and each class answers
# every operation of its interface and of the interface's bases.
# --------------------------------------------------------------------------

# ICapeUtilityParameter, shared by every object of the component: no object has
# parameters of its own.
itcl::class gat::Servant {
    inherit PortableServer::ServantBase

    public method _Interface {} { error "a servant class must name its interface" }

    # Interface name without "IDL:" and ":1.0", for exception texts.
    public method interface_name {} {
        return [regsub {^IDL:(.*):1\.0$} [_Interface] {\1}]
    }

    public method ParameterAvailable {} { return 0 }
    public method GetParameterList {} { return {} }
    public method SetParameter {parameterName firstValue secondValue thirdValue} {
        gat::raise CapeBAD_PARAM [interface_name] SetParameter \
            "there is no parameter named \"$parameterName\": this object has no parameters"
    }

    # Takes the object out of service; the servant goes once the current
    # request has been answered, since Combat still uses it until then.
    public method deactivate {} {
        set poa $::gat::poa
        $poa deactivate_object [$poa servant_to_id $this]
        after idle [list itcl::delete object $this]
    }
}

itcl::class gat::ProcessGraph {
    inherit gat::Servant

    private variable name
    # stream id -> {from to}
    private variable connection
    private variable weight
    private variable type
    private variable torn
    private variable not_torn

    constructor {flowsheetName} {
        set name $flowsheetName
        array set connection {}
        array set weight {}
        array set type {}
        array set torn {}
        array set not_torn {}
    }

    public method _Interface {} { return IDL:ICapeNumericProcessGraph:1.0 }

    private method require_stream {operation streamId} {
        if {![info exists connection($streamId)]} {
            gat::raise CapeBAD_PARAM [interface_name] $operation \
                "flowsheet \"$name\" holds no stream $streamId"
        }
    }

    # ICapeNumericFlowsheet
    public method GetUnitCount {} { return [llength [GetSetOfUnit]] }
    public method GetName {} { return $name }
    public method Destroy {} {
        deactivate
        gat::report "flowsheet \"$name\" destroyed"
        return 1
    }
    public method GetMaximumUnitCount {} { return $gat::max_units }
    public method GetMaximumStreamCount {} { return $gat::max_streams }
    public method GetStreamCount {} { return [array size connection] }

    # ICapeNumericProcessGraph
    public method GetStreamType {streamId} {
        require_stream GetStreamType $streamId
        if {[info exists type($streamId)]} {
            return $type($streamId)
        }
        return CapeState2
    }
    public method AddStreamType {streamId streamType} {
        require_stream AddStreamType $streamId
        set type($streamId) $streamType
    }
    public method GetSetOfUnit {} {
        set units {}
        foreach {stream ends} [array get connection] {
            foreach unit $ends {
                if {$unit != 0} {
                    lappend units $unit
                }
            }
        }
        return [lsort -integer -unique $units]
    }
    public method RemoveStream {streamId} {
        require_stream RemoveStream $streamId
        foreach property {connection weight type torn not_torn} {
            unset -nocomplain ${property}($streamId)
        }
    }
    public method GetNotTornProperty {streamId} {
        require_stream GetNotTornProperty $streamId
        return [expr {[info exists not_torn($streamId)] ? $not_torn($streamId) : 0}]
    }
    public method GetSetOfStream {} {
        return [lsort -integer [array names connection]]
    }
    public method GetStreamConnection {streamId fromUnitIdVar toUnitIdVar} {
        upvar $fromUnitIdVar fromUnitId $toUnitIdVar toUnitId
        require_stream GetStreamConnection $streamId
        lassign $connection($streamId) fromUnitId toUnitId
    }
    public method AddStream {streamId fromUnitId toUnitId} {
        if {[info exists connection($streamId)]} {
            gat::raise CapeBAD_PARAM [interface_name] AddStream \
                "flowsheet \"$name\" already holds stream $streamId (from unit [lindex $connection($streamId) 0] to unit [lindex $connection($streamId) 1])"
        }
        if {[array size connection] >= $gat::max_streams} {
            gat::raise CapeIMP_LIMIT [interface_name] AddStream \
                "flowsheet \"$name\" is full: it holds at most $gat::max_streams streams"
        }
        set connection($streamId) [list $fromUnitId $toUnitId]
        if {[GetUnitCount] > $gat::max_units} {
            unset connection($streamId)
            gat::raise CapeIMP_LIMIT [interface_name] AddStream \
                "flowsheet \"$name\" is full: it holds at most $gat::max_units units"
        }
    }
    public method AddStreamWeight {streamId streamWeight} {
        require_stream AddStreamWeight $streamId
        set weight($streamId) $streamWeight
    }
    public method AddNotTornProperty {streamId notTorn} {
        require_stream AddNotTornProperty $streamId
        set not_torn($streamId) [expr {$notTorn ? 1 : 0}]
    }
    public method GetStreamWeight {streamId} {
        require_stream GetStreamWeight $streamId
        return [expr {[info exists weight($streamId)] ? $weight($streamId) : 1.0}]
    }
    public method AddTornProperty {streamId isTorn} {
        require_stream AddTornProperty $streamId
        set torn($streamId) [expr {$isTorn ? 1 : 0}]
    }
    public method GetTornProperty {streamId} {
        require_stream GetTornProperty $streamId
        return [expr {[info exists torn($streamId)] ? $torn($streamId) : 0}]
    }

    # For the analyses: {stream from to weight} of every stream between two
    # units of the flowsheet (unit 0, the outside, left out), streams ascending.
    public method internal_streams {} {
        set streams {}
        foreach stream [GetSetOfStream] {
            lassign $connection($stream) from to
            if {$from != 0 && $to != 0} {
                lappend streams [list $stream $from $to [GetStreamWeight $stream]]
            }
        }
        return $streams
    }
}

itcl::class gat::FlowsheetFactory {
    inherit gat::Servant

    private variable name

    constructor {factoryName} { set name $factoryName }

    public method _Interface {} { return IDL:ICapeNumericFlowsheetFactory:1.0 }

    public method GetName {} { return $name }
    public method Destroy {} {
        deactivate
        gat::report "flowsheet factory \"$name\" destroyed"
        return 1
    }
    public method CreateFlowsheet {flowsheetKind flowsheetName} {
        if {$flowsheetKind ne "CapeState0"} {
            gat::raise CapeBAD_PARAM [interface_name] CreateFlowsheet \
                "flowsheet kind [gat::ordinal $flowsheetKind] is not offered: only kind 0 (process graph)"
        }
        gat::report "flowsheet \"$flowsheetName\" created"
        return [gat::activate gat::ProcessGraph $flowsheetName]
    }
}

# --------------------------------------------------------------------------
# Graph algorithms on lists of {stream from to weight}.
# --------------------------------------------------------------------------

# Strongly connected components (Tarjan) of `units` joined by `streams`, as
# lists of units ascending, in precedence order: a component comes before every
# component that it feeds; among components free to go next, the one holding
# the smallest unit goes first.
proc gat::strongly_connected_components {units streams} {
    set successors [dict create]
    foreach unit $units {
        dict set successors $unit {}
    }
    foreach stream $streams {
        lassign $stream id from to
        dict lappend successors $from $to
        if {![dict exists $successors $to]} {
            dict set successors $to {}
        }
    }
    set units [lsort -integer [dict keys $successors]]

    # Iterative Tarjan, so that a long chain of units cannot hit Tcl's
    # recursion limit.
    set index 0
    set stack {}
    set components {}
    array set number {}
    array set low {}
    array set on_stack {}
    foreach root $units {
        if {[info exists number($root)]} {
            continue
        }
        set work [list [list $root 0]]
        while {[llength $work] > 0} {
            lassign [lindex $work end] unit next
            if {$next == 0} {
                set number($unit) $index
                set low($unit) $index
                incr index
                lappend stack $unit
                set on_stack($unit) 1
            }
            set unit_successors [dict get $successors $unit]
            if {$next < [llength $unit_successors]} {
                lset work end 1 [expr {$next + 1}]
                set successor [lindex $unit_successors $next]
                if {![info exists number($successor)]} {
                    lappend work [list $successor 0]
                } elseif {[info exists on_stack($successor)]} {
                    set low($unit) [expr {min($low($unit), $number($successor))}]
                }
                continue
            }
            set work [lrange $work 0 end-1]
            if {[llength $work] > 0} {
                set parent [lindex $work end 0]
                set low($parent) [expr {min($low($parent), $low($unit))}]
            }
            if {$low($unit) == $number($unit)} {
                set component {}
                while 1 {
                    set member [lindex $stack end]
                    set stack [lrange $stack 0 end-1]
                    unset on_stack($member)
                    lappend component $member
                    if {$member == $unit} {
                        break
                    }
                }
                lappend components [lsort -integer $component]
            }
        }
    }

    # Order the condensation: Kahn's algorithm, smallest first unit first.
    array set component_of {}
    for {set c 0} {$c < [llength $components]} {incr c} {
        foreach unit [lindex $components $c] {
            set component_of($unit) $c
        }
    }
    array set fed_by_count {}
    array set feeds {}
    for {set c 0} {$c < [llength $components]} {incr c} {
        set fed_by_count($c) 0
        set feeds($c) {}
    }
    foreach stream $streams {
        lassign $stream id from to
        set a $component_of($from)
        set b $component_of($to)
        if {$a != $b && [lsearch -exact $feeds($a) $b] < 0} {
            lappend feeds($a) $b
            incr fed_by_count($b)
        }
    }
    set ready {}
    for {set c 0} {$c < [llength $components]} {incr c} {
        if {$fed_by_count($c) == 0} {
            lappend ready $c
        }
    }
    set ordered {}
    while {[llength $ready] > 0} {
        set ready [lsort -command [list gat::by_first_unit $components] $ready]
        set c [lindex $ready 0]
        set ready [lrange $ready 1 end]
        lappend ordered [lindex $components $c]
        foreach b $feeds($c) {
            if {[incr fed_by_count($b) -1] == 0} {
                lappend ready $b
            }
        }
    }
    return $ordered
}

proc gat::by_first_unit {components a b} {
    return [expr {[lindex $components $a 0] - [lindex $components $b 0]}]
}

proc gat::is_acyclic {streams} {
    set successors [dict create]
    set fed_by_count [dict create]
    foreach stream $streams {
        lassign $stream id from to
        dict lappend successors $from $to
        dict incr fed_by_count $to
        if {![dict exists $fed_by_count $from]} {
            dict set fed_by_count $from 0
        }
    }
    set ready {}
    dict for {unit count} $fed_by_count {
        if {$count == 0} {
            lappend ready $unit
        }
    }
    set removed 0
    while {[llength $ready] > 0} {
        set unit [lindex $ready end]
        set ready [lrange $ready 0 end-1]
        incr removed
        if {[dict exists $successors $unit]} {
            foreach to [dict get $successors $unit] {
                dict incr fed_by_count $to -1
                if {[dict get $fed_by_count $to] == 0} {
                    lappend ready $to
                }
            }
        }
    }
    return [expr {$removed == [dict size $fed_by_count]}]
}

# The streams of each strongly connected component that has a cycle (more than
# one unit, or a stream from a unit to itself), as lists of {stream from to weight}.
proc gat::cycle_groups {streams} {
    set groups {}
    foreach component [strongly_connected_components {} $streams] {
        set group {}
        foreach stream $streams {
            lassign $stream id from to
            if {[lsearch -exact -integer $component $from] >= 0 && [lsearch -exact -integer $component $to] >= 0} {
                lappend group $stream
            }
        }
        if {[llength $group] > 0} {
            lappend groups $group
        }
    }
    return $groups
}

# Minimum-weight set of streams whose removal leaves the group without cycles,
# by trying every subset; ties go to fewer streams, then to the smaller ids.
proc gat::tear_group {group} {
    set n [llength $group]
    set best_weight Inf
    set best {}
    for {set mask 0} {$mask < (1 << $n)} {incr mask} {
        set weight 0.0
        set torn {}
        set kept {}
        for {set i 0} {$i < $n} {incr i} {
            set stream [lindex $group $i]
            if {$mask & (1 << $i)} {
                set weight [expr {$weight + [lindex $stream 3]}]
                lappend torn [lindex $stream 0]
            } else {
                lappend kept $stream
            }
        }
        if {$weight > $best_weight} {
            continue
        }
        if {$weight == $best_weight && ![gat::fewer_or_smaller $torn $best]} {
            continue
        }
        if {[is_acyclic $kept]} {
            set best_weight $weight
            set best $torn
        }
    }
    return $best
}

proc gat::fewer_or_smaller {candidate incumbent} {
    if {[llength $candidate] != [llength $incumbent]} {
        return [expr {[llength $candidate] < [llength $incumbent]}]
    }
    foreach a $candidate b $incumbent {
        if {$a != $b} {
            return [expr {$a < $b}]
        }
    }
    return 0
}

# --------------------------------------------------------------------------
# Analyses
# --------------------------------------------------------------------------

itcl::class gat::Analysis {
    inherit gat::Servant

    protected variable name
    protected variable performed 0

    constructor {analysisName} { set name $analysisName }

    public method GetName {} { return $name }
    public method Destroy {} {
        deactivate
        gat::report "analysis \"$name\" destroyed"
        return 1
    }
    public method GetMaximumUnitCount {} { return $gat::max_units }
    public method GetMaximumStreamCount {} { return $gat::max_streams }

    public method CheckFlowsheetConsistency {flowsheet} {
        set graph [process_graph CheckFlowsheetConsistency $flowsheet]
        return [expr {[limit_problem [$graph internal_streams]] eq "" ? "CapeState0" : "CapeState1"}]
    }
    public method Perform {flowsheet} {
        set graph [process_graph Perform $flowsheet]
        set streams [$graph internal_streams]
        set problem [limit_problem $streams]
        if {$problem ne ""} {
            gat::raise CapeIMP_LIMIT [interface_name] Perform $problem
        }
        compute [$graph GetSetOfUnit] $streams
        set performed 1
        gat::report "analysis \"$name\" performed on flowsheet \"[$graph GetName]\": [summary]"
        return CapeState0
    }

    # Subclasses: why the analysis refuses these streams ("" when it does not),
    # the computation itself, and one line about its result.
    protected method limit_problem {streams} { return "" }
    protected method compute {units streams} {}
    protected method summary {} { return "" }

    # The servant behind a flowsheet reference; only flowsheets of this
    # component can be analysed.
    private method process_graph {operation flowsheet} {
        if {$flowsheet eq "0"} {
            gat::raise CapeBAD_PARAM [interface_name] $operation "the flowsheet reference is nil"
        }
        if {[catch {$gat::poa reference_to_servant $flowsheet} servant] ||
            ![$servant isa gat::ProcessGraph]} {
            gat::raise CapeBAD_PARAM [interface_name] $operation \
                "the flowsheet is not a process graph of this component"
        }
        return $servant
    }

    protected method require_performed {operation} {
        if {!$performed} {
            gat::raise CapeBAD_INV_ORDER [interface_name] $operation \
                "analysis \"$name\" has no results: call Perform first"
        }
    }
}

itcl::class gat::Tearing {
    inherit gat::Analysis

    private variable torn_streams {}

    constructor {analysisName} { gat::Analysis::constructor $analysisName } {}

    public method _Interface {} { return IDL:ICapeNumericTearing:1.0 }

    public method GetTornStreams {} {
        require_performed GetTornStreams
        return $torn_streams
    }
    public method CreateAndCompleteOpenPartitionGraph {graphName flowsheetFactory} {
        gat::raise CapeNO_IMPLEMENT [interface_name] CreateAndCompleteOpenPartitionGraph \
            "this component builds no open partition graphs"
    }

    protected method limit_problem {streams} {
        foreach group [gat::cycle_groups $streams] {
            if {[llength $group] > $gat::max_streams_per_cycle_group} {
                return "a group of cycles holds [llength $group] streams; tearing tries every subset and takes at most $gat::max_streams_per_cycle_group"
            }
        }
        return ""
    }
    protected method compute {units streams} {
        set torn_streams {}
        foreach group [gat::cycle_groups $streams] {
            lappend torn_streams {*}[gat::tear_group $group]
        }
        set torn_streams [lsort -integer $torn_streams]
    }
    protected method summary {} { return "torn streams {$torn_streams}" }
}

itcl::class gat::Partitioning {
    inherit gat::Analysis

    private variable partitions {}
    private variable external_system_id 0

    constructor {analysisName} { gat::Analysis::constructor $analysisName } {}

    public method _Interface {} { return IDL:ICapeNumericPartitioning:1.0 }

    public method GetPartitionCount {} {
        require_performed GetPartitionCount
        return [llength $partitions]
    }
    public method GetExternalSystemId {} { return $external_system_id }
    public method SetExternalSystemId {systemId} { set external_system_id $systemId }
    public method GetUnitsInPartition {partitionNumber} {
        require_performed GetUnitsInPartition
        if {$partitionNumber < 1 || $partitionNumber > [llength $partitions]} {
            gat::raise CapeBAD_PARAM [interface_name] GetUnitsInPartition \
                "partition $partitionNumber does not exist: partitions are numbered 1 to [llength $partitions]"
        }
        return [lindex $partitions [expr {$partitionNumber - 1}]]
    }
    public method CreateAndCompletePartitionGraph {selector graphName flowsheetFactory} {
        gat::raise CapeNO_IMPLEMENT [interface_name] CreateAndCompletePartitionGraph \
            "this component builds no partition graphs"
    }

    protected method compute {units streams} {
        set partitions [gat::strongly_connected_components $units $streams]
    }
    protected method summary {} { return "[llength $partitions] partitions" }
}

itcl::class gat::AnalysisFactory {
    inherit gat::Servant

    private variable name

    constructor {factoryName} { set name $factoryName }

    public method _Interface {} { return IDL:ICapeNumericAnalysisFactory:1.0 }

    public method TearingImplementation {} { return 1 }
    public method SMAnalysisImplementation {} { return 0 }
    public method GetName {} { return $name }
    public method Destroy {} {
        deactivate
        gat::report "analysis factory \"$name\" destroyed"
        return 1
    }
    public method PartitioningImplementation {} { return 1 }
    public method SequencingImplementation {} { return 0 }
    public method CreateNumericAnalysis {analysisKind analysisName} {
        switch -- $analysisKind {
            CapeState1 { set class gat::Partitioning }
            CapeState2 { set class gat::Tearing }
            default {
                gat::raise CapeNO_IMPLEMENT [interface_name] CreateNumericAnalysis \
                    "analysis kind [gat::ordinal $analysisKind] is not offered: only 1 (partitioning) and 2 (tearing)"
            }
        }
        gat::report "analysis \"$analysisName\" created"
        return [gat::activate $class $analysisName]
    }
}

itcl::class gat::Component {
    inherit gat::Servant

    public method _Interface {} { return IDL:ICapeNumericGATComponent:1.0 }

    # ICapeUtilityIdentification
    public method GetComponentDescription {} { return "A small GAT component on a second ORB" }
    public method GetComponentName {} { return "Tcl GAT Component" }
    public method GetVersionNumber {} { return "0.1" }

    # ICapeUtilityReport
    public method GetLine {lineIndex} {
        set count [llength $gat::report_lines]
        if {$lineIndex < 1 || $lineIndex > $count} {
            gat::raise CapeBAD_PARAM [interface_name] GetLine \
                "report line $lineIndex does not exist: lines are numbered 1 to $count"
        }
        return [list number $lineIndex state CapeState0 \
            text [lindex $gat::report_lines [expr {$lineIndex - 1}]]]
    }
    public method ReportAvailable {} { return [expr {[llength $gat::report_lines] > 0}] }
    public method GetLineCount {} { return [llength $gat::report_lines] }

    # ICapeNumericGATComponent
    public method Shutdown {} {
        gat::report "shutdown requested"
        # Leave the event loop only after the reply has gone out.
        after 200 {set ::gat::stop 1}
    }
    public method CreateFlowsheetFactory {factoryName} {
        gat::report "flowsheet factory \"$factoryName\" created"
        return [gat::activate gat::FlowsheetFactory $factoryName]
    }
    public method CreateAnalysisFactory {factoryName} {
        gat::report "analysis factory \"$factoryName\" created"
        return [gat::activate gat::AnalysisFactory $factoryName]
    }
}

# --------------------------------------------------------------------------
# Start-up
# --------------------------------------------------------------------------

# The contract as Combat's type description, from the IDL through omniidl and
# the combat_ir back-end beside this script.
proc gat::load_contract {omniidl} {
    variable script_dir
    set idl [file normalize [file join $script_dir .. idl gat.idl]]
    if {![file readable $idl]} {
        fail_startup "cannot read the contract $idl"
    }
    set command [list $omniidl -p $script_dir -bcombat_ir $idl]
    if {[catch {exec {*}$command 2>@1} description]} {
        fail_startup "cannot translate $idl with \"$omniidl\": $description"
    }
    if {[catch {combat::ir add $description} problem]} {
        fail_startup "Combat refused the description of $idl: $problem"
    }
}

# Combat listens on every interface; this component is for local tests and
# binds the host it names in its IOR (127.0.0.1 unless -ORBHostName says else).
itcl::body Combat::IIOP::TCPServer::listen {{myport 0}} {
    set host $::Combat::CORBA::ORB::hostname
    set sock [socket -server Combat::IIOP::TCPServer::accept -myaddr $host $myport]
    set port [lindex [fconfigure $sock -sockname] 2]
}

proc gat::write_trader_file {path ior} {
    set temporary "$path.tmp[pid]"
    if {[catch {
        set channel [open $temporary w]
        puts $channel $ior
        close $channel
        file rename -force $temporary $path
    } problem]} {
        catch {file delete $temporary}
        fail_startup "cannot write the trader file $path: $problem"
    }
}

proc gat::main {argv} {
    variable poa
    set trader ""
    set omniidl omniidl
    set orb_options {}
    set host_given 0
    for {set i 0} {$i < [llength $argv]} {incr i} {
        set arg [lindex $argv $i]
        switch -- $arg {
            --trader - --omniidl {
                if {$i + 1 >= [llength $argv]} {
                    fail_startup "$arg needs a value"
                }
                set value [lindex $argv [incr i]]
                if {$arg eq "--trader"} { set trader $value } else { set omniidl $value }
            }
            -ORBHostName {
                set host_given 1
                lappend orb_options $arg [lindex $argv [incr i]]
            }
            default { lappend orb_options $arg }
        }
    }
    if {$trader eq ""} {
        fail_startup "usage: tclsh gat_component.tcl --trader FILE \[--omniidl PROGRAM\] \[Combat ORB options\]"
    }
    if {!$host_given} {
        lappend orb_options -ORBHostName 127.0.0.1
    }
    if {[catch {corba::init {*}$orb_options} rest]} {
        fail_startup "ORB start-up failed: $rest"
    }
    if {[llength $rest] > 0} {
        fail_startup "unknown arguments: $rest"
    }
    load_contract $omniidl

    if {[catch {
        set poa [corba::resolve_initial_references RootPOA]
        set component [activate gat::Component]
        set ior [corba::object_to_string $component]
        [$poa the_POAManager] activate
    } problem]} {
        fail_startup "cannot serve the component: $problem"
    }
    write_trader_file $trader $ior
    puts "tcl gat component: listening"
    flush stdout
    vwait ::gat::stop
}

# Sourcing the file (to try the algorithms) defines everything but serves nothing.
if {[file normalize [info script]] eq [file normalize $::argv0]} {
    gat::main $argv
}
