// How requests travel: through proxies, over kept-alive connections, and under a run's pause and
// stop.
#include <chrono>
#include <thread>

#include "form/run_control.h"
#include "net/http_clients.h"
#include "net/loopback.h"
#include "net/request_object.h"

namespace fotolun::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

using TransportTest = LoopbackTest;

TEST_F(TransportTest, AGivenProxyReceivesTheAbsoluteAddressAndItsCredentials) {
  respond = [](const Request& request) { return Response{200, {}, request.host}; };
  EXPECT_EQ(SendServiceRequest("http://photo.example/album/p.jpg?w=1", 0, "", nullptr, nullptr, nullptr,
                               nullptr, nullptr, false, "", server.proxyUrl(), 0, "proxyuser", "secret"),
            "photo.example");
  Request seen = onlyRequest();
  EXPECT_TRUE(seen.viaProxy);
  EXPECT_EQ(seen.url, "http://photo.example/album/p.jpg?w=1");
  EXPECT_EQ(seen.target, "/album/p.jpg?w=1");
  EXPECT_EQ(seen.header("Proxy-Authorization"), "Basic cHJveHl1c2VyOnNlY3JldA==");
  EXPECT_EQ(seen.header("Proxy-Connection"), "");

  // "host:port" without scheme, for the route lookup.
  server.clearRequests();
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
  EXPECT_EQ(FetchUrl("http://route.example/cgi?uin=1", 0, "", nullptr, nullptr, nullptr, nullptr, false,
                     nullptr, hostPort),
            "route.example");
  seen = onlyRequest();
  EXPECT_TRUE(seen.viaProxy);
  EXPECT_EQ(seen.header("Proxy-Authorization"), "");
}

TEST_F(TransportTest, TheEnvironmentsProxyIsHonouredInBothLetterCases) {
  respond = [](const Request& request) { return Response{200, {}, request.viaProxy ? "proxied" : "direct"}; };
  {
    ScopedEnvironment proxy({{"http_proxy", server.proxyUrl()}});
    EXPECT_EQ(SendServiceRequest("http://user.example/a"), "proxied");
  }
  {
    ScopedEnvironment proxy({{"HTTP_PROXY", server.proxyUrl()}});
    EXPECT_EQ(FetchUrl("http://route.example/b"), "proxied");
  }
  {
    // no_proxy still sends the listed hosts directly; the proxy named here does not exist.
    ScopedEnvironment proxy({{"HTTP_PROXY", "http://127.0.0.1:1"}, {"no_proxy", "127.0.0.1"}});
    EXPECT_EQ(SendServiceRequest(url("/c")), "direct");
  }
}

TEST_F(TransportTest, ARunOfRequestsKeepsOneConnection) {
  for (int i = 0; i < 8; ++i) EXPECT_EQ(SendServiceRequest(url("/photo/" + std::to_string(i))), "ok");
  EXPECT_EQ(server.connectionCount(), 1u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FetchUrl(url("/route")), "ok");
  EXPECT_EQ(server.connectionCount(), 2u);

  // An object of the caller's keeps its own connection, whichever thread uses it.
  RequestObject object;
  for (int i = 0; i < 2; ++i) {
    std::thread([&] {
      SendServiceRequest(url("/own"), 0, "", nullptr, nullptr, nullptr, nullptr, nullptr, false, "", "", 0,
                         "", "", 1, &object);
    }).join();
  }
  EXPECT_EQ(server.connectionCount(), 3u);
}

class TransferHookTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    respond = [this](const Request&) { return Response{200, {}, photo}; };
    standin::Fault slow{standin::FaultKind::SlowBody, -1, milliseconds(40)};
    slow.chunkBytes = 32 * 1024;
    server.addFault("/big.jpg", slow);  // 32 pieces: about 1.3 s in all
  }

  ByteBuffer fetchPhoto() {
    TransferHookScope scope([this] { return control.keepGoing(); });
    return SendServiceRequest(url("/big.jpg"), 0, "", nullptr, nullptr, nullptr, nullptr, nullptr, false, "",
                              "", 1);
  }

  const std::string photo = std::string(1024 * 1024, 'x') + "end";
  RunControl control;
};

TEST_F(TransferHookTest, APausedTransferWaitsLongerThanItsTimeOutAndCompletes) {
  std::thread user([this] {
    std::this_thread::sleep_for(milliseconds(200));
    control.halt();
    std::this_thread::sleep_for(milliseconds(1800));
    control.resume();
  });
  const auto started = Clock::now();
  const ByteBuffer body = fetchPhoto();
  user.join();
  EXPECT_EQ(body.size(), photo.size());
  EXPECT_TRUE(body == photo);  // not EXPECT_EQ: a megabyte in a failure message helps nobody
  EXPECT_GT(Clock::now() - started, milliseconds(1900));
}

TEST_F(TransferHookTest, AStoppedTransferEndsPromptlyWithNothing) {
  std::thread user([this] {
    std::this_thread::sleep_for(milliseconds(200));
    control.stop();
  });
  const auto started = Clock::now();
  EXPECT_TRUE(fetchPhoto().empty());
  user.join();
  EXPECT_LT(Clock::now() - started, milliseconds(700));
}

TEST_F(TransferHookTest, TheHookBelongsToItsThreadAndScope) {
  respond = [](const Request&) { return Response{200, {}, "ok"}; };
  control.stop();
  {
    TransferHookScope scope([this] { return control.keepGoing(); });
    std::string body;
    std::thread([&] { body = SendServiceRequest(url("/small")); }).join();
    EXPECT_EQ(body, "ok");  // another thread's transfer is not this run's
    EXPECT_EQ(SendServiceRequest(url("/small")), "");
  }
  EXPECT_EQ(SendServiceRequest(url("/small")), "ok");
}

}  // namespace
}  // namespace fotolun::testing

namespace fotolun::testing {
namespace {

TEST_F(TransportTest, AnAddressWithoutHostSendsNothingAnywhere) {
  // Through the proxy, libcurl would otherwise ask it for host "fcgi-bin".
  Text cookies = "skey=secret";
  EXPECT_EQ(SendServiceRequest("http:///fcgi-bin/list?x=1", 0, "", &cookies, nullptr, nullptr, nullptr,
                               nullptr, false, "", server.proxyUrl()),
            "");
  EXPECT_EQ(FetchUrl("http:///GetRoute?UIN=1", 0, "", nullptr, nullptr, nullptr, nullptr, false, nullptr,
                     server.proxyUrl()),
            "");
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(cookies, "skey=secret");
}

}  // namespace
}  // namespace fotolun::testing
