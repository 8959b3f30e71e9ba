// extension.js - the Tarvo debugger in VS Code: launch runs zudap (the
// setting tarvo.zudapPath) over standard input and output; attach connects
// to a host serving its instance on a loopback port.
'use strict';
const vscode = require('vscode');

function activate(context) {
  context.subscriptions.push(
    vscode.debug.registerDebugAdapterDescriptorFactory('tarvo', {
      createDebugAdapterDescriptor(session) {
        const c = session.configuration;
        if (c.request === 'attach') return new vscode.DebugAdapterServer(Number(c.port), '127.0.0.1');
        const zudap = vscode.workspace.getConfiguration('tarvo').get('zudapPath') || 'zudap';
        return new vscode.DebugAdapterExecutable(zudap, ['--stdio']);
      },
    }),
  );
}

function deactivate() {}

module.exports = { activate, deactivate };
