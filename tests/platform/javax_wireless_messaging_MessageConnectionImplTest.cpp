// Text messages: the message connection and its text messages, the outbox
// spool files they leave, and the boxes of their failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/io/javax_microedition_io_Connection.h"
#include "platform/io/SmsSpool.h"
#include "platform/io/javax_microedition_io_Connector.h"
#include "platform/io/javax_wireless_messaging_MessageConnectionImpl.h"
#include "tests/support/platform/ConnectionTestSupport.h"
#include "tests/support/wince/scoped_env.h"
#include "wince/atomicfile.h"

namespace {

using namespace conn_test;
using MessageConnection = javax_wireless_messaging_MessageConnection;
using TextMessage = javax_wireless_messaging_TextMessage;
namespace fs = std::filesystem;

// A message box appears in the log as its title and text, so the tests look for these lines in the
// captured log. This one stands for a refused destination or a spool file that could not be
// written, the next for an outbox folder that could not be made.
constexpr const char* kErrorBox = "msgbox: \"Sending SMS...\" \"Error sending SMS\"";
constexpr const char* kOpenBox = "msgbox: \"Sending SMS...\" \"Cannot open SMS Service window\"";

// Sends messages through a real connection and reads the outbox folder to see what was sent. The
// data root is set in the constructor, so it is in place before SetUp() runs.
class SmsTest : public ConnectionTest {
 protected:
  SmsTest() {
    data_ = folder_.path() + "/data";
    fs::create_directories(data_);
    env_.set("KM_DATA_ROOT", data_.c_str()).reload();
  }
  // Disarms the write failure even when a test has stopped half-way, so it cannot reach the next
  // one.
  void TearDown() override {
    wince::injectAtomicWriteFailure(wince::AtomicWriteStep::None);
    ConnectionTest::TearDown();
  }

  // The connector returns a plain object, and the message interface has to be asked for through
  // getInterface(). Null is reported here and passed on.
  MessageConnection* open(const char* url) {
    Object* c = javax_microedition_io_Connector::open(str(url));
    EXPECT_NE(c, nullptr);
    return c ? static_cast<MessageConnection*>(
                   c->getInterface(cid::javax_wireless_messaging_MessageConnection))
             : nullptr;
  }
  static TextMessage* textOf(Object* message) {
    return message ? static_cast<TextMessage*>(
                         message->getInterface(cid::javax_wireless_messaging_TextMessage))
                   : nullptr;
  }
  // A text message of the connection with `payload`.
  Object* message(MessageConnection* c, String* payload) {
    Object* m = c->newMessage(str("text"));
    EXPECT_NE(textOf(m), nullptr);
    if (m) textOf(m)->setPayloadText(payload);
    return m;
  }
  std::string outbox() const { return data_ + "/Vantorel/Kestrelmoor/SMS Outbox"; }
  // The outbox files, name and content.
  std::vector<std::pair<std::string, std::string>> spooled() const {
    std::vector<std::pair<std::string, std::string>> files;
    // No folder counts as no files, so a test that sends nothing passes whether or not the outbox
    // was made.
    if (!fs::is_directory(outbox())) return files;
    for (const auto& e : fs::directory_iterator(outbox())) {
      std::ifstream in(e.path(), std::ios::binary);
      files.emplace_back(e.path().filename().string(),
                         std::string((std::istreambuf_iterator<char>(in)), {}));
    }
    // A directory is listed in no fixed order, so the files are sorted by name, which is also
    // their order of sending thanks to the zero-padded numbers.
    std::sort(files.begin(), files.end());
    return files;
  }

  TempFolder folder_;
  ScopedEnv env_;
  std::string data_;
};

TEST_F(SmsTest, EachMessageIsOneSpoolFile) {
  MessageConnection* c = open("sms://+4912345678");
  rt::LogCapture log;
  // UTF-16 units: two Latin-1 letters that take two bytes each in UTF-8, and at the end a
  // surrogate pair that must come out as one four-byte character.
  static const uint16_t kGreeting[] = {'G', 'r', 0xFC, 0xDF, 'e', ' ', 0xD83D, 0xDE00};
  c->send(message(c, String::fromUnits(kGreeting, 8)));
  c->send(message(c, str("second")));
  EXPECT_EQ(takePending(), 0);
  using Files = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(spooled(), (Files{{"sms-000001.txt",
                               "+4912345678\nGr\xC3\xBC\xC3\x9F"
                               "e \xF0\x9F\x98\x80"},
                              {"sms-000002.txt", "+4912345678\nsecond"}}));
  EXPECT_EQ(log.text().find("msgbox"), std::string::npos) << log.text();

  // Numbering goes on after the highest file there.
  fs::remove(outbox() + "/sms-000001.txt");
  // Files 2 and 41 are now there. The next number is 41 + 1 = 42; the gap left by number 1 is not
  // filled.
  std::ofstream(outbox() + "/sms-000041.txt") << "old";
  c->send(message(c, str("third")));
  EXPECT_TRUE(fs::exists(outbox() + "/sms-000042.txt"));
}

TEST_F(SmsTest, TheConnectionsAddressIsTheDestination) {
  MessageConnection* c = open("sms://5550100");
  Object* early = message(c, str("to the new address"));
  EXPECT_EQ(text(textOf(early)->getAddress()), "sms://5550100");
  // Making a message with an address also moves the connection to that address. The message made
  // earlier therefore goes to +15550199, with the scheme and the port cut off.
  Object* other = c->newMessage(str("text"), str("sms://+15550199:5000"));
  EXPECT_EQ(text(textOf(other)->getAddress()), "sms://+15550199:5000");
  textOf(early)->setAddress(str("sms://999"));  // the message's own address is not used
  c->send(early);
  using Files = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(spooled(), (Files{{"sms-000001.txt", "+15550199\nto the new address"}}));
  // A plain number is an address too.
  c->newMessage(str("text"), str("112"));
  // The message made for "112" was thrown away; what counts is that making it changed the
  // connection's address.
  c->send(message(c, str("short code")));
  EXPECT_EQ(spooled().back(),
            (std::pair<std::string, std::string>{"sms-000002.txt", "112\nshort code"}));
}

TEST_F(SmsTest, OnlyTheTextTypeMakesAMessage) {
  MessageConnection* c = open("sms://5550100");
  EXPECT_EQ(c->newMessage(str("binary")), nullptr);
  // The type is compared with its case, so "TEXT" is refused.
  EXPECT_EQ(c->newMessage(str("TEXT")), nullptr);
  EXPECT_EQ(c->newMessage(str("multipart"), str("sms://5550101")), nullptr);
  // The address was taken over although the type was refused and no message was made.
  EXPECT_EQ(text(static_cast<javax_wireless_messaging_MessageConnectionImpl*>(c)->address),
            "sms://5550101");
  Object* m = c->newMessage(str("text"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->classId(), cid::javax_wireless_messaging_TextMessageImpl);
  EXPECT_NE(m->getInterface(cid::javax_wireless_messaging_Message), nullptr);
  EXPECT_EQ(textOf(m)->getTimestamp(), nullptr);
  EXPECT_EQ(textOf(m)->getPayloadText(), nullptr);
  EXPECT_EQ(c->receive(), nullptr);
  EXPECT_EQ(c->numberOfSegments(m), -1);
}

TEST_F(SmsTest, AMessageWithoutTextSendsNothingAndShowsNothing) {
  MessageConnection* c = open("sms://5550100");
  rt::LogCapture log;
  c->send(message(c, nullptr));
  // An object without the text message interface is passed over silently, just like a message
  // whose text is null.
  c->send(str("not a message"));
  EXPECT_TRUE(spooled().empty());
  EXPECT_EQ(log.text().find("msgbox"), std::string::npos) << log.text();
}

TEST_F(SmsTest, ADestinationThatIsNoNumberIsRefused) {
  // Near misses of the accepted form: two digits where 112 passes with three, 21 digits where 20
  // pass, a second plus sign, a space or letters inside, and addresses with nothing left once the
  // scheme, the plus sign or the port is taken away.
  const char* addresses[] = {"sms://12",       "sms://+123456789012345678901",
                             "sms://abc123",   "sms://",
                             "sms://+49 123",  "sms://+",
                             "sms://:5000",    "sms://12a34",
                             "sms://++4912345"};
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    MessageConnection* c = open(address);
    rt::LogCapture log;
    c->send(message(c, str("hello")));
    EXPECT_NE(log.text().find(kErrorBox), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("is not a phone number or short code"), std::string::npos);
    // The outbox is shared by the whole loop, so one file from any address would fail this for all
    // that follow.
    EXPECT_TRUE(spooled().empty());
  }
  // The longest number that is one.
  MessageConnection* c = open("sms://+12345678901234567890");
  c->send(message(c, str("ok")));
  EXPECT_EQ(spooled().size(), 1u);
}

TEST_F(SmsTest, FailuresShowTheirBoxes) {
  MessageConnection* c = open("sms://5550100");
  {
    // The spool file cannot be written: nothing is left behind.
    wince::injectAtomicWriteFailure(wince::AtomicWriteStep::Rename);
    rt::LogCapture log;
    c->send(message(c, str("lost")));
    EXPECT_NE(log.text().find(kErrorBox), std::string::npos) << log.text();
    EXPECT_TRUE(spooled().empty());
    wince::injectAtomicWriteFailure(wince::AtomicWriteStep::None);
  }
  {
    // The outbox cannot be made: a file stands where a folder should be.
    fs::remove_all(data_ + "/Vantorel");
    // The stream is a temporary and closes at the end of the statement, so the file is on disk
    // before the send tries to make folders below it.
    std::ofstream(data_ + "/Vantorel") << "in the way";
    rt::LogCapture log;
    c->send(message(c, str("no outbox")));
    EXPECT_NE(log.text().find(kOpenBox), std::string::npos) << log.text();
    // The two boxes exclude each other: without an outbox the send stops before it tries to write
    // a file.
    EXPECT_EQ(log.text().find(kErrorBox), std::string::npos) << log.text();
  }
}

}  // namespace
