// A JSON or XML file made of hostile text must still parse: every byte value, every
// pair of bytes, and cut characters, checked by Python's own parsers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "safetext/safe_text.h"

namespace {
// Texts that hold every byte value alone and after every lead byte, so that stray
// bytes, cut characters and every control meet each form.
std::vector<std::string> hostile_texts() {
  std::vector<std::string> texts;
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  texts.push_back(all_bytes);
  for (int lead = 0xC0; lead < 0x100; ++lead) {
    std::string pairs;
    for (int b = 0; b < 256; ++b) {
      pairs += static_cast<char>(lead);
      pairs += static_cast<char>(b);
    }
    texts.push_back(pairs);
  }
  texts.push_back(std::string(3000, '\xe4'));  // cut by the bound
  return texts;
}

std::string temp_path(const char* suffix) {
  return ::testing::TempDir() + "safetext_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
}

// Runs python3 on `script` with `file` as its argument; true when it exits 0.
bool python_accepts(const std::string& script, const std::string& file) {
  const std::string command = std::string(PYTHON3_PATH) + " -c '" + script + "' '" + file + "'";
  return std::system(command.c_str()) == 0;
}

TEST(FilesParse, JsonOfEveryByteIsValidUtf8Json) {
  const std::string path = temp_path(".json");
  {
    std::ofstream out(path, std::ios::binary);
    out << "[";
    const auto texts = hostile_texts();
    for (std::size_t i = 0; i < texts.size(); ++i) out << (i ? "," : "") << safetext::json_string(texts[i], 4096);
    out << "]";
  }
  // Strict: the bytes must decode as UTF-8 and json must take every string.
  EXPECT_TRUE(python_accepts("import json,sys; d=json.loads(open(sys.argv[1],\"rb\").read().decode(\"utf-8\",\"strict\")); "
                             "assert len(d) == 66 and all(isinstance(x, str) for x in d)",
                             path));
  std::remove(path.c_str());
}

TEST(FilesParse, XmlOfEveryByteIsWellFormed) {
  const std::string path = temp_path(".xml");
  {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cases>";
    for (const std::string& text : hostile_texts()) {
      out << "<case message=\"" << safetext::xml_text(text, 4096) << "\">" << safetext::xml_text(text, 4096)
          << "</case>";
    }
    out << "</cases>\n";
  }
  EXPECT_TRUE(python_accepts("import sys, xml.etree.ElementTree as E; r=E.parse(sys.argv[1]).getroot(); "
                             "assert len(r) == 66 and all(c.text == c.get(\"message\") for c in r)",
                             path));
  std::remove(path.c_str());
}

TEST(FilesParse, PythonRejectsWhatItMust) {
  // The oracle itself: a raw control byte in XML and a stray byte in JSON are refused.
  const std::string xml = temp_path(".xml"), json = temp_path(".json");
  std::ofstream(xml, std::ios::binary) << "<a>\x01</a>";
  std::ofstream(json, std::ios::binary) << "[\"\xff\"]";
  EXPECT_FALSE(python_accepts("import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])", xml));
  EXPECT_FALSE(python_accepts("import json,sys; json.loads(open(sys.argv[1],\"rb\").read().decode(\"utf-8\",\"strict\"))", json));
  std::remove(xml.c_str());
  std::remove(json.c_str());
}
}  // namespace
