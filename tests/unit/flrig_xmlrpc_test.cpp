// The flrig endpoint's reader of HTTP requests and XML-RPC calls, and the values its
// methods give for the rigctld answers underneath.
#include <gtest/gtest.h>

#include "rigctl/flrig.h"
#include "rigctl/xmlrpc.h"

namespace rp {
namespace {

// Each document goes through ParseCall alone. A refusal has to come with a non-empty error text,
// and an accepted call must give back the method name and the text of each parameter in order.
TEST(FlrigXmlRpc, CallsAreReadAndEverythingElseRefused) {
    struct Case {
        const char* document;
        const char* method;  // nullptr: refused
        std::vector<std::string> params;
    };
    // The accepted documents show what is tolerated: blanks around a name or an i4 are dropped, a
    // value without a type element is taken as text, an empty string element still counts as a
    // parameter, and references are decoded, so "U&#83;&lt;" becomes "US<". Each refused one
    // breaks a different rule: a missing end tag, text after the root, an attribute, a second or
    // empty name, another root element, base64, an undefined entity, a reference to character
    // zero, a DOCTYPE, CDATA, or a boolean other than 0 and 1.
    const std::vector<Case> cases = {
        // Hamlib's own, with its processing instruction that a conforming parser refuses.
        {"<?xml version=\"1.0\"?>\r\n<?clientid=\"hamlib(706)\"?>\r\n<methodCall><methodName>rig.get_vfoA</methodName>\r\n"
         "</methodCall>\r\n",
         "rig.get_vfoA", {}},
        {"<methodCall><methodName>rig.set_vfoA</methodName><params><param><value><double>145500000</double></value>"
         "</param></params></methodCall>",
         "rig.set_vfoA", {"145500000"}},
        {"<methodCall><methodName> rig.set_modeA </methodName><params><param><value>U&#83;&lt;</value></param>"
         "</params></methodCall>",
         "rig.set_modeA", {"US<"}},
        {"<!-- c --><methodCall><methodName>m</methodName><params><param><value><string/></value></param><param>"
         "<value><i4> 1 </i4></value></param></params></methodCall>",
         "m", {"", "1"}},
        {"", nullptr, {}},
        {"<methodCall><methodName>m</methodName>", nullptr, {}},
        {"<methodCall><methodName>m</methodName></methodCall>trailing", nullptr, {}},
        {"<methodCall id=\"1\"><methodName>m</methodName></methodCall>", nullptr, {}},
        {"<methodCall><methodName>m</methodName><methodName>n</methodName></methodCall>", nullptr, {}},
        {"<methodCall><methodName></methodName></methodCall>", nullptr, {}},
        {"<methodResponse><params/></methodResponse>", nullptr, {}},
        {"<methodCall><methodName>m</methodName><params><param><value><base64>AA</base64></value></param></params>"
         "</methodCall>",
         nullptr, {}},
        {"<methodCall><methodName>m&bogus;</methodName></methodCall>", nullptr, {}},
        {"<methodCall><methodName>m&#0;</methodName></methodCall>", nullptr, {}},
        {"<!DOCTYPE x [<!ENTITY a \"b\">]><methodCall><methodName>m</methodName></methodCall>", nullptr, {}},
        {"<methodCall><methodName><![CDATA[m]]></methodName></methodCall>", nullptr, {}},
        {"<methodCall><methodName>m</methodName><params><param><value><boolean>2</boolean></value></param>"
         "</params></methodCall>",
         nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        std::string error;
        const auto call = xmlrpc::ParseCall(c.document, error);
        if (!c.method) {
            EXPECT_FALSE(call);
            EXPECT_FALSE(error.empty());
            // A refused call holds no value, so the checks below must not be reached with it.
            continue;
        }
        // ASSERT leaves the test here, since the lines below dereference the call; the size check
        // does the same for the indexing in the loop.
        ASSERT_TRUE(call) << error;
        EXPECT_EQ(call->method, c.method);
        ASSERT_EQ(call->params.size(), c.params.size());
        // Only the text is compared, not the type: the double arrives as the characters
        // "145500000".
        for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(call->params[i].text, c.params[i]);
    }
    // Nesting has a limit.
    std::string deep = "<methodCall><methodName>m</methodName><params><param>";
    for (int i = 0; i < 20; ++i) deep += "<value><array><data>";
    std::string error;
    EXPECT_FALSE(xmlrpc::ParseCall(deep, error));
}

TEST(FlrigXmlRpc, HttpRequestsAreCutOutOfTheStream) {
    xmlrpc::HttpIntake in;
    std::string body, error;
    bool keep = false;
    // Three bytes of body are announced and two delivered, so the request stays Partial and its
    // bytes are kept for the next feed.
    in.feed("POST /RPC2 HTTP/1.1\r\nContent-length: 3\r\n\r\nab");
    EXPECT_EQ(in.next(body, keep, error), xmlrpc::HttpIntake::State::Partial);
    // The leading "c" completes the first body as "abc"; the rest is a second request, with bare
    // line feeds and an upper-case header name, which must be read just the same.
    in.feed("cPOST / HTTP/1.0\nCONTENT-LENGTH: 1\n\nx");
    ASSERT_EQ(in.next(body, keep, error), xmlrpc::HttpIntake::State::Ready);
    EXPECT_EQ(body, "abc");
    EXPECT_TRUE(keep);
    // Nothing is fed in between: the second request comes out of bytes the intake already holds,
    // and body and keep are overwritten with its values.
    ASSERT_EQ(in.next(body, keep, error), xmlrpc::HttpIntake::State::Ready);
    EXPECT_EQ(body, "x");
    EXPECT_FALSE(keep) << "HTTP/1.0 closes";

    // In order: a method other than POST, no length, a length of 70000, a length that is not all
    // digits, a chunked body, and a header that runs past 9000 characters without ending. The last
    // must be Bad and not Partial, or a peer could make the buffer grow without end.
    for (const std::string& bad : {std::string("GET / HTTP/1.1\r\n\r\n"), std::string("POST / HTTP/1.1\r\n\r\n"),
                                  std::string("POST / HTTP/1.1\r\nContent-Length: 70000\r\n\r\n"),
                                  std::string("POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n"),
                                  std::string("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"),
                                  "POST / HTTP/1.1\r\n" + std::string(9000, 'h')}) {
        SCOPED_TRACE(bad);
        // A new intake for each input, so that no bytes or state of the one before can decide the
        // result.
        xmlrpc::HttpIntake one;
        one.feed(bad);
        EXPECT_EQ(one.next(body, keep, error), xmlrpc::HttpIntake::State::Bad);
    }
}

// One request at a time: what comes behind the one in hand waits, up to a request's worth.
TEST(FlrigXmlRpc, AConnectionTakesOneRequestAtATime) {
    const std::string body = "<methodCall><methodName>rig.get_vfo</methodName></methodCall>";
    const std::string request = "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    rigctl::FlrigConnection c;
    // The connection gets its times from the caller, so fixed points serve here and the deadline
    // can be compared exactly, without waiting.
    const auto t0 = rigctl::FlrigConnection::Clock::time_point{};
    c.feed(request + request, t0);
    std::string line, out;
    ASSERT_TRUE(c.next(line, out));
    EXPECT_EQ(line, "f currVFO");
    EXPECT_FALSE(c.next(line, out)) << "the second waits for the first's answer";
    // The rigctld answer is handed over first and answered() then turns it into the whole HTTP
    // reply. Only after that does next() give out the second request.
    c.collect("145500000\n");
    c.answered(out);
    EXPECT_NE(out.find("<string>145500000</string>"), std::string::npos);
    EXPECT_EQ(out.find("HTTP/1.1 200 OK\r\n"), 0u);
    ASSERT_TRUE(c.next(line, out));
    EXPECT_FALSE(c.bad());
    // The second request is still unanswered, but all its bytes have been taken, so no partly
    // received request is left to time.
    EXPECT_FALSE(c.deadline()) << "nothing begun is left";
    // The time of a request runs from its first bytes.
    const auto t1 = t0 + std::chrono::seconds(5);
    // Ten bytes, "POST / HTT", are enough to begin a request and start its time at t1.
    c.feed(request.substr(0, 10), t1);
    EXPECT_EQ(c.deadline(), t1 + rigctl::FlrigConnection::kRequestTime);
    // Behind the one in hand, no more than a request's worth is held.
    c.feed(std::string(rigctl::FlrigConnection::kMaxHeld + 1, 'x'), t0);
    // The second request was never answered, so it is still in hand while the bytes behind it pass
    // kMaxHeld.
    EXPECT_TRUE(c.bad());
}

// What each method asks underneath, and the value made of the answer.
TEST(FlrigXmlRpc, MethodsBecomeRigctldRequestsAndTheirAnswersFlrigsValues) {
    struct Case {
        const char* method;
        // A number is given as its text, the form ParseCall delivers, so turning
        // "145500000.000000" into whole hertz is part of the translation.
        std::vector<xmlrpc::Value> params;
        const char* line;    // the rigctld request ("" answered at once)
        const char* answer;  // what the rigctld requests answered
        const char* value;   // in the reply body
    };
    using V = xmlrpc::Value;
    // The strength answers -54, 0 and 60 become 0, 54 and 100: the first two are shifted by 54,
    // while the last stays at 100 and not 114. For get_DBM, -20 becomes -93, which is 73 lower. A
    // negative RPRT code is passed on as an i4, except for set_ptt, where -19 becomes a readable
    // message. Unusable parameters such as 1e99 or VFO "C" never reach rigctld: their line is
    // empty and the body already explains the refusal.
    const std::vector<Case> cases = {
        {"rig.get_vfo", {}, "f currVFO", "145500000\n", "<string>145500000</string>"},
        {"rig.get_vfoB", {}, "f VFOB", "432100000\n", "<string>432100000</string>"},
        {"rig.set_vfoA", {V{V::Double, "145500000.000000", {}}}, "F VFOA 145500000", "RPRT 0\n", "<i4>0</i4>"},
        {"rig.set_vfo", {V{V::Double, "1e99", {}}}, "", "", "faultCode"},
        {"rig.get_modeA", {}, "m VFOA", "USB\n2100\n", "<string>USB</string>"},
        {"rig.get_bwA", {}, "m VFOA", "USB\n2100\n", "<string>2100</string>"},
        {"rig.set_mode", {V{V::String, "CW", {}}}, "M currVFO CW 0", "RPRT 0\n", "<i4>0</i4>"},
        {"rig.set_mode", {V{V::String, "CW", {}}}, "M currVFO CW 0", "RPRT -9\n", "<i4>-9</i4>"},
        {"rig.get_ptt", {}, "t currVFO", "1\n", "<i4>1</i4>"},
        {"rig.set_ptt", {V{V::Int, "1", {}}}, "T currVFO 1", "RPRT -19\n", "may only read"},
        {"rig.get_split", {}, "s currVFO", "1\nVFOB\n", "<i4>1</i4>"},
        {"rig.set_split", {V{V::Boolean, "0", {}}}, "S currVFO 0", "RPRT 0\n", "<i4>0</i4>"},
        {"rig.get_AB", {}, "v", "VFOB\n", "<string>B</string>"},
        {"rig.set_AB", {V{V::String, "A", {}}}, "V VFOA", "RPRT 0\n", "<i4>0</i4>"},
        {"rig.set_AB", {V{V::String, "C", {}}}, "", "", "A or B"},
        {"rig.get_smeter", {}, "l currVFO STRENGTH", "-54\n", "<i4>0</i4>"},
        {"rig.get_smeter", {}, "l currVFO STRENGTH", "0\n", "<i4>54</i4>"},
        {"rig.get_smeter", {}, "l currVFO STRENGTH", "60\n", "<i4>100</i4>"},
        {"rig.get_DBM", {}, "l currVFO STRENGTH", "-20\n", "<string>-93</string>"},
        {"rig.get_vfo", {}, "f currVFO", "RPRT -6\n", "<i4>-6</i4>"},
        {"rig.get_xcvr", {}, "", "", "<string>TS-790A</string>"},
        {"rig.get_modes", {}, "", "", "<string>LSB</string></value><value><string>USB</string>"},
        {"rig.cat_string", {V{V::String, "tx;", {}}}, "", "", "unknown method name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const rigctl::FlrigRequest r = rigctl::TranslateFlrig(xmlrpc::Call{c.method, c.params});
        EXPECT_EQ(r.line, c.line);
        // An empty line means the body is complete already. Otherwise the answer is read with the
        // request at hand, because the same line can serve two methods: "m VFOA" gives the mode
        // from its first answer line for get_modeA and the width from its second for get_bwA.
        const std::string body = r.line.empty() ? r.body : rigctl::FlrigAnswer(r, c.answer);
        EXPECT_NE(body.find(c.value), std::string::npos) << body;
    }
}

}  // namespace
}  // namespace rp
