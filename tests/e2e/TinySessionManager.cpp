// The least of an X session manager (XSMP over ICE), for the end-to-end tests: clients connect through
// the address it prints, and commands on its standard input drive them as a desktop session's end would.
//
// Output, one line each: "SESSION_MANAGER=<address>" once listening, "registered" for each client,
// "save-done <1|0>" when a client has saved, "closed" when a client has gone.
// Commands, one line each: "save" asks every client to save its data and its state, as at a logout (a
// shutdown, no interaction, not fast);
// "die" tells every client to end; "quit" ends the manager (so does the end of its input).
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

// libICE's own switch (also used by desktop session managers) to listen on local sockets only.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name is libICE's, declared here as its header does not
extern "C" void _IceTransNoListen(const char* protocol);

namespace {

std::vector<SmsConn> g_clients;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

Bool AnyHost(char*)
{
    return True; // the clients are this test's own, on this machine
}

Status RegisterClient(SmsConn connection, SmPointer, char*)
{
    char* id = SmsGenerateClientID(connection);
    if (id == nullptr) {
        return 0;
    }
    const Status status = SmsRegisterClientReply(connection, id);
    std::free(id);
    g_clients.push_back(connection);
    Say("registered");
    return status;
}

void InteractRequest(SmsConn connection, SmPointer, int)
{
    SmsInteract(connection);
}

void InteractDone(SmsConn, SmPointer, Bool) {}

void SaveYourselfRequest(SmsConn connection, SmPointer, int, Bool, int, Bool, Bool)
{
    SmsSaveYourself(connection, SmSaveBoth, False, SmInteractStyleNone, False);
}

void SaveYourselfPhase2Request(SmsConn connection, SmPointer)
{
    SmsSaveYourselfPhase2(connection);
}

void SaveYourselfDone(SmsConn connection, SmPointer, Bool success)
{
    SmsSaveComplete(connection);
    Say(std::string("save-done ") + (success ? "1" : "0"));
}

void CloseConnection(SmsConn connection, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    g_clients.erase(std::remove(g_clients.begin(), g_clients.end(), connection), g_clients.end());
    IceConn ice = SmsGetIceConnection(connection);
    SmsCleanUp(connection);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    Say("closed");
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** properties)
{
    for (int i = 0; i < count; ++i) {
        SmFreeProperty(properties[i]);
    }
    std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i) {
        std::free(names[i]);
    }
    std::free(names);
}

void GetProperties(SmsConn connection, SmPointer)
{
    SmsReturnProperties(connection, 0, nullptr);
}

Status NewClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    return 1;
}

} // namespace

int main()
{
    char error[256] = "";
    _IceTransNoListen("tcp");
    int listenCount = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&listenCount, &listeners, sizeof error, error) || listenCount == 0) {
        std::fprintf(stderr, "cannot listen: %s\n", error);
        return 1;
    }
    for (int i = 0; i < listenCount; ++i) {
        IceSetHostBasedAuthProc(listeners[i], AnyHost);
    }
    if (!SmsInitialize("corvane-test", "1.0", NewClient, nullptr, AnyHost, sizeof error, error)) {
        std::fprintf(stderr, "cannot start: %s\n", error);
        return 1;
    }
    char* address = IceComposeNetworkIdList(listenCount, listeners);
    Say(std::string("SESSION_MANAGER=") + address);
    std::free(address);

    std::vector<IceConn> connections;
    std::string command;
    for (;;) {
        std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}};
        for (int i = 0; i < listenCount; ++i) {
            watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        }
        for (IceConn connection : connections) {
            watched.push_back({IceConnectionNumber(connection), POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            continue;
        }
        if (watched[0].revents != 0) {
            char byte = 0;
            if (::read(STDIN_FILENO, &byte, 1) != 1) {
                return 0;
            }
            if (byte != '\n') {
                command += byte;
                continue;
            }
            for (SmsConn client : g_clients) {
                if (command == "save") {
                    SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
                } else if (command == "die") {
                    SmsDie(client);
                }
            }
            if (command == "quit") {
                return 0;
            }
            command.clear();
            continue;
        }
        for (int i = 0; i < listenCount; ++i) {
            if (watched[static_cast<std::size_t>(1 + i)].revents == 0) {
                continue;
            }
            IceAcceptStatus status{};
            IceConn connection = IceAcceptConnection(listeners[i], &status);
            if (connection == nullptr) {
                continue;
            }
            IceConnectStatus state = IceConnectPending;
            while ((state = IceConnectionStatus(connection)) == IceConnectPending) {
                if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError) {
                    state = IceConnectIOError;
                    break;
                }
            }
            if (state == IceConnectAccepted) {
                connections.push_back(connection);
            } else {
                IceCloseConnection(connection);
            }
        }
        for (std::size_t c = 0; c < connections.size(); ++c) {
            if (watched[1 + static_cast<std::size_t>(listenCount) + c].revents == 0) {
                continue;
            }
            IceConn connection = connections[c];
            const IceProcessMessagesStatus result = IceProcessMessages(connection, nullptr, nullptr);
            if (result == IceProcessMessagesIOError) {
                IceSetShutdownNegotiation(connection, False);
                IceCloseConnection(connection);
                connections[c] = nullptr;
            } else if (result == IceProcessMessagesConnectionClosed) {
                connections[c] = nullptr; // closed by the client's farewell
            }
        }
        connections.erase(std::remove(connections.begin(), connections.end(), nullptr), connections.end());
    }
}
