#include "shell/navigation_policy.h"

#include "shell/page_policy.h"

namespace vallix {
namespace {

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses: only our own navigations get this far
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && is_app_url(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  // Only a link the user followed leaves for the browser; a page script
  // cannot send the user anywhere on its own.
  if (uri && !is_app_url(uri) && webkit_navigation_action_is_user_gesture(action) &&
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    (void)static_cast<Opener*>(data)->open_url(uri);
  }
  return TRUE;
}

}  // namespace

void attach_navigation_policy(WebKitWebView* view, Opener& opener) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &opener);
  // "create" left unhandled answers no new view, so window.open and
  // target=_blank open nothing here; their links were offered to the opener above.
}

}  // namespace vallix
