// The clients' standard output, line for line, built from the stages of a run so
// that a test row can say "the run stops after this line".
#pragma once

#include <string>

namespace expected {

struct Identity {
  std::string name;
  std::string version;
  std::string description;
};

inline const std::string rule =
    "  ----------------------------------------------------------------------------------\n";

// Up to the "Name" line, left out: a failure in GetComponentName stops here.
inline std::string banner_before_name() {
  return "\n  -->  Bind to a CO Compliant SMST Component \n" + rule;
}

// Up to and including the "Name" line: a failure in GetVersionNumber stops here.
inline std::string banner_through_name(const Identity& id) {
  return banner_before_name() + "    Name        : " + id.name + "\n";
}

inline std::string banner(const Identity& id) {
  return banner_through_name(id) + "    Version     : " + id.version + "\n" + "    Description : " + id.description +
         "\n" + "    Location    : Remote Object\n" + rule + "\n\n";
}

inline const std::string factory_line = "  -->  Connection to the FlowsheetFactory\n";
inline const std::string creation_lines = "\n  -->  Flowsheet Creation\n";
inline const std::string completion_lines = "\n  -->  Flowsheet Completion\n";
inline const std::string numeric_server_lines = "\n  -->  Connection to the Numeric Server\n";

// Everything the shared run writes before the analysis step.
inline std::string before_step(const Identity& id) {
  return banner(id) + factory_line + creation_lines + completion_lines + numeric_server_lines;
}

struct Kind {
  std::string title;          // "Tearing" or "Partitioning"
  std::string not_available;  // "No !" or "No"
};
inline const Kind tearing{"Tearing", "No !"};
inline const Kind partitioning{"Partitioning", "No"};

inline std::string available_question(const Kind& k) {
  return "         Is the " + k.title + " Analysis available ? : ";
}
inline std::string parameters_question(const Kind& k) {
  return "         Does the " + k.title + " Analysis have specific Parameters ? :";
}

// The analysis step up to the results header, with the words that answer its two
// questions ("Yes", "No !", " Yes", ...).
inline std::string step_until_results_answering(const Kind& k, const std::string& available_answer,
                                                const std::string& parameters_answer) {
  return available_question(k) + available_answer + "\n\n  -->  " + k.title + " Analysis Creation\n" +
         parameters_question(k) + parameters_answer + "\n\n  -->  " + k.title + " Analysis Computation \n\n  -->  " +
         k.title + " Analysis Results\n";
}

inline std::string step_until_results(const Kind& k, bool available, bool has_parameters) {
  return step_until_results_answering(k, available ? "Yes" : k.not_available, has_parameters ? " Yes" : " No");
}

inline std::string torn_streams_line(const std::string& ids_each_followed_by_space) {
  return "          * List of Torn Streams " + ids_each_followed_by_space + "\n";
}

inline std::string partition_lines(int number, const std::string& units_each_followed_by_space) {
  return "          * Partition number " + std::to_string(number) + "\n              which contains the units " +
         units_each_followed_by_space + "\n";
}

// The printed form of a CAPE exception, then the newline the failure handler adds.
inline std::string cape_exception(const std::string& name, long minus, unsigned completed,
                                  const std::string& interface_name, const std::string& method,
                                  const std::string& description, const std::string& help_file) {
  return "EXCEPTION " + name + " {\n\tminus:\n" + std::to_string(minus) + "\n\tcompleted:\n" +
         std::to_string(completed) + "\n\tinterfaceName:\n" + interface_name + "\n\tmethodName:\n" + method +
         "\n\tdescription:\n" + description + "\n\thelpFile:\n" + help_file + "\n}\n\n";
}

}  // namespace expected
