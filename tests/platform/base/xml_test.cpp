/*
 * Checks that documents built through TXmlNode survive ToString and Parse unchanged, and that bad
 * input ends in EFileError. Nodes are handles into the tree of a document, so they can write
 * through a const document and remain usable when it is moved. Reading from a missing node gives
 * the default, while writing to one is an error.
 */
#include "platform/base/xml.h"

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include <gmock/gmock.h>

#include "platform/base/errors.h"

namespace sheetnest {
namespace {

void Parse(std::string_view text) { std::ignore = TXmlDocument::Parse(text); }

TEST(Xml, EveryTextReadsBackExactlyAndSavesToTheSameBytes) {
  std::string every_byte;
  for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
  // The texts include the end mark of a CDATA section, whole and in part, line breaks that a
  // parser would normalise, and all 256 byte values, including ones XML does not allow.
  const std::vector<std::string> texts = {"",    " ",          " \r ",           "\n",   " a\tb\nc ", "a\r\nb", "]]>",
                                          "]]]", "a]]>b]]>]]", "&amp;&#10;<\"'", "零件", every_byte};
  for (const std::string& text : texts) {
    const TXmlDocument document("Root");
    const TXmlNode written = document.Root().NodeNew("Item");
    written.WriteString("Value", "replaced");
    // The second write must replace the first; two attributes of the same name would make the
    // document malformed.
    written.WriteString("Value", text);
    written.AddCData(text);
    written.NodeNew("Child");

    const TXmlDocument again = TXmlDocument::Parse(document.ToString());
    EXPECT_EQ(again.Root().FindNode("Item").ReadString("Value", "absent"), text);
    EXPECT_EQ(again.Root().FindNode("Item").Text(), text);
    EXPECT_EQ(again.ToString(), document.ToString());
  }
}

TEST(Xml, NodesStayValidWhenTheirDocumentMoves) {
  auto first = TXmlDocument::Parse(R"(<Job><Part Name="a"/></Job>)");
  const TXmlNode part = first.Root().FindNode("Part");
  TXmlDocument moved(std::move(first));
  EXPECT_EQ(part.ReadString("Name"), "a");

  TXmlDocument target("Other");
  target.Root().NodeNew("Plate");
  // Assignment drops the old tree of the target, with its Plate, and takes over the one that
  // `part` still points into.
  target = std::move(moved);
  part.WriteString("Name", "b");
  EXPECT_EQ(target.Root().Name(), "Job");
  EXPECT_EQ(target.Root().FindNode("Part").ReadString("Name"), "b");
  EXPECT_FALSE(target.Root().FindNode("Plate"));
}

TEST(Xml, EveryFiniteNumberReadsBackBitForBit) {
  using TLimits = std::numeric_limits<double>;
  std::vector<double> values = {0.0, -0.0, 0.1 + 0.2, TLimits::max(), TLimits::min(), TLimits::denorm_min()};
  std::mt19937_64 random(1);
  while (values.size() < 5000) {
    // Random bit patterns cover the whole range of exponents; infinities and NaN are skipped
    // because they cannot be written.
    if (const auto value = std::bit_cast<double>(random()); std::isfinite(value)) values.push_back(value);
  }
  const TXmlDocument document("Root");
  for (const double value : values) document.Root().NodeNew("N").WriteFloat("V", value);
  EXPECT_THROW(document.Root().WriteFloat("V", TLimits::quiet_NaN()), EFileError);

  const TXmlDocument again = TXmlDocument::Parse(document.ToString());
  // The nodes were written as "N", so finding them here also shows that names match regardless of
  // case.
  const std::vector<TXmlNode> nodes = again.Root().Elements("n");
  ASSERT_EQ(nodes.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Comparing bits tells -0.0 from 0.0, which == would not.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(nodes[i].ReadFloat("V")), std::bit_cast<std::uint64_t>(values[i]));
  }
}

TEST(Xml, AbsentValuesAreDefaultsAndWrongOnesAreErrors) {
  const auto document = TXmlDocument::Parse(R"(<R inf="inf" half="0.5" word="yes" on="true" off="0"/>)");
  const TXmlNode root = document.Root();
  // Lookups can be chained through nodes that do not exist.
  EXPECT_EQ(root.FindNode("Missing").FindNode("Deeper").ReadInteger("N", 4), 4);
  EXPECT_TRUE(root.ReadBool("on"));
  EXPECT_FALSE(root.ReadBool("off", true));
  // A value that is present but unsuitable must not pass silently as the default.
  EXPECT_THROW(std::ignore = root.ReadFloat("inf"), EFileError);
  EXPECT_THROW(std::ignore = root.ReadInteger("half"), EFileError);
  EXPECT_THROW(std::ignore = root.ReadBool("word"), EFileError);
  EXPECT_THROW(root.FindNode("Missing").WriteInteger("N", 1), EFileError);
}

TEST(Xml, ReadsOtherWritersButExpandsNoDeclaredEntity) {
  const auto document = TXmlDocument::Parse(R"(<?xml version="1.0"?><!-- note -->
    <!DOCTYPE R [<!ENTITY a "aaaa"><!ENTITY f SYSTEM "file:///etc/hostname">]>
    <R q='say "&#x677F;"' e="&a;">&f;&lt;</R>)");
  // The result is saved and parsed once more, so an unexpanded reference must also be written back
  // as plain text.
  const auto again = TXmlDocument::Parse(document.ToString());
  EXPECT_EQ(again.Root().ReadString("q"), "say \"板\"");
  EXPECT_EQ(again.Root().ReadString("e"), "&a;");
  // The entity f refers to a file and stays as its name, so nothing is read from disk, while the
  // built-in &lt; is decoded.
  EXPECT_EQ(again.Root().Text(), "&f;<");
}

TEST(Xml, RefusesTruncatedAndBottomlessDocuments) {
  const std::string_view good = R"(<?xml version="1.0"?><R a="1"><B><![CDATA[x]]></B><C/></R>)";
  // Any proper prefix, from the empty text to one lacking just the final bracket, must be refused.
  for (std::size_t size = 0; size < good.size(); ++size) EXPECT_THROW(Parse(good.substr(0, size)), EFileError) << size;
  EXPECT_THROW(Parse("<A/><B/>"), EFileError);

  std::string deep;
  for (const char* tag : {"<a>", "</a>"}) {
    // All opening tags come first, then the closing ones: well-formed, but nested 200000 deep,
    // enough to exhaust the stack of a parser that recurses without a limit.
    for (int i = 0; i < 200'000; ++i) deep += tag;
  }
  EXPECT_THROW(Parse(deep), EFileError);
}

}  // namespace
}  // namespace sheetnest
