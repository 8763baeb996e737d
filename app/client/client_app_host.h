#pragma once
// What the client application asks of the application object that made it: the services facade
// and the application-wide requests the engine passes on (first run, about, info, the orderly
// close). The application hands itself over when it creates the client; a client made without
// one (tests) answers those requests as having no application.

class OstrelFacade;

namespace tarvo::objects {

class ClientAppHost {
public:
    virtual OstrelFacade& GetFacade() = 0;
    virtual bool IsFirstRun() = 0;
    virtual void ShowAbout() = 0;
    virtual void ShowInfo() = 0;
    // True when closed (now or before), false when a document refused.
    virtual bool CloseApplication() = 0;

protected:
    ~ClientAppHost() = default;
};

}  // namespace tarvo::objects
